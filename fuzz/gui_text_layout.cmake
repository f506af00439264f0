if(TARGET framework_gui)
  add_fuzz_target(gui_text_layout SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/gui_text_layout.cpp
                  DEPS framework_gui)
endif()
