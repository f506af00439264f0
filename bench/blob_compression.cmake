find_package(ZLIB REQUIRED)
add_bench(blob_compression DEPS oracle_dataset ZLIB::ZLIB)
