// The saved game's folder, kept in the browser's storage (IndexedDB): read
// before the game starts, written through after every change the game makes.
// Storage that the browser refuses is said once; the game plays on without it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function mountTheStore() {
  var folder = "/data";
  var kept = true;
  var again = false;
  // What the page and its tests read: kept, writes done, one still writing.
  var state = (Module.zooStore = { kept: true, writes: 0, writing: false, problem: "" });

  function refuse(why) {
    if (!kept) return;
    kept = false;
    state.kept = false;
    state.writing = false;
    state.problem = String(why);
    if (Module.zooStoreRefused) Module.zooStoreRefused(String(why));
  }

  FS.mkdir(folder);
  if (typeof indexedDB === "undefined" || !indexedDB) {
    refuse("this browser has no storage for pages");
    return;
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    refuse(e);
    return;
  }

  Module.zooStoreChanged = function () {
    if (!kept) return;
    if (state.writing) {
      again = true;
      return;
    }
    state.writing = true;
    FS.syncfs(false, function (err) {
      state.writing = false;
      if (err) {
        refuse(err);
        return;
      }
      state.writes++;
      if (again) {
        again = false;
        Module.zooStoreChanged();
      }
    });
  };

  addRunDependency("zoo-store");
  try {
    FS.syncfs(true, function (err) {
      if (err) refuse(err);
      removeRunDependency("zoo-store");
    });
  } catch (e) {
    refuse(e);
    removeRunDependency("zoo-store");
  }
});
