if(TARGET framework_gui)
  add_fuzz_target(rtf_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rtf_reader.cpp DEPS framework_gui)
endif()
