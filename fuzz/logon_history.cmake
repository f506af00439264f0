if(TARGET oracle_gui)
  add_fuzz_target(logon_history SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/logon_history.cpp
                  DEPS oracle_gui)
endif()
