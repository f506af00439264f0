# Needs the Qt layers (configure with BUILD_GUI=ON; scripts/bench builds without them).
if(TARGET framework_gui)
  add_bench(framework_grid_paint DEPS framework_gui)
endif()
