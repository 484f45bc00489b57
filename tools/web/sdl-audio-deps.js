// SDL's audio calls these emscripten helpers from its inline JavaScript; naming
// them as dependencies keeps them in the build.
mergeInto(LibraryManager.library, {
  flume_sdl_audio_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  flume_sdl_audio_deps: function() {},
});
