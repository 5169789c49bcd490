// Runs in the game's script before main(): the data folder is filled from IndexedDB before
// the game reads a save, and the game can ask for its writes to be copied back.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("minigolf-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("minigolf: the saved data cannot be read: " + err);
    removeRunDependency("minigolf-data");
  });
});

(function () {
  var busy = false, again = false;
  function copyBack() {
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn("minigolf: the saved data cannot be written: " + err);
      if (again) {
        again = false;
        copyBack();
      } else if (Module["onStorageFlushed"]) {
        Module["onStorageFlushed"]();
      }
    });
  }
  // Copies never overlap; one asked for during a copy follows it with the newest files.
  Module["flushDurableStorage"] = function () {
    if (busy) again = true;
    else copyBack();
  };
})();
