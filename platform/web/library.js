// Page functions that SDL2's sound and events call from their inline
// JavaScript, where the linker cannot see them.
mergeInto(LibraryManager.library, {
  zoo_page_functions__deps: ["$autoResumeAudioContext", "$dynCall"],
  zoo_page_functions: function () {},
});
