add_fuzz_target(edit_mask SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/edit_mask.cpp DEPS framework_db)
