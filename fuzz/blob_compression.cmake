add_fuzz_target(blob_compression SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/blob_compression.cpp
                DEPS oracle_dataset)
