# Needs the Qt layers (configure with BUILD_GUI=ON; scripts/bench builds without them).
if(TARGET grid)
  add_bench(db_grid_paint DEPS grid framework_gui framework_db)
endif()
