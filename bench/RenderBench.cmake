# The game is played by the headless runner and its bot; the frames are drawn on an EGL offscreen
# context, and the bench calls glFinish and eglSwapBuffers itself to keep the GPU wait apart.
target_link_libraries(bench_RenderBench PRIVATE app_headless PkgConfig::EPOXY PkgConfig::EGL)
