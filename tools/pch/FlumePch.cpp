// Owner of precompiled headers that other targets reuse (FlumePch, TestPch in the
// CMake files): it compiles to nothing.
