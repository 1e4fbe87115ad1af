// The game's files in the page: what the map's first frame shows comes before
// the game starts; every other scene's pictures and sounds come in the
// background once the map is up, the games the map offers first. A scene
// asked for before its files are in waits (the map plays on under a loading
// line) until they are. Files with a .gz copy come packed and are unpacked
// here, so any plain static server will do. The service worker (sw.js) keeps
// them all for offline play; a file that does not come whole is said once on
// the console, and the scene shows its stand-ins as the desktop build does.
(function () {
  "use strict";
  var Module = window.Module;
  var statusLine = document.getElementById("status");
  var gzipOk = typeof DecompressionStream === "function";
  var index = null; // files.json
  var packs = {}; // name -> {entry, state: "" | "fetching" | "in" | "broken", bytes}
  var wanted = ""; // a scene asked for whose files are not in yet
  var fetching = false;
  var background = false;
  // Files already said missing: the game's own line for each is not said again.
  var unsaid = {};
  var printErr = Module.printErr;
  Module.printErr = function (text) {
    var m = /^(image|sound) not found :(\S+)/.exec(text);
    if (m && unsaid[m[2].replace(/^\/assets\//, "")]) return;
    printErr(text);
  };
  // What tests and benchmarks read.
  var state = (window.zooFiles = {
    packs: packs,
    fetched: 0,
    mapShown: 0,
    // Every pack in, or given up as broken.
    allIn: function () {
      var names = Object.keys(packs);
      return names.length > 0 && names.every(function (n) {
        return packs[n].state === "in" || packs[n].state === "broken";
      });
    },
  });

  function gunzip(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Response(stream).arrayBuffer().then(function (b) {
      return new Uint8Array(b);
    });
  }

  // A file of the page as bytes: its .gz copy where there is one, unpacked
  // here unless the server sent it unpacked already (Content-Encoding).
  function fetchBytes(entry) {
    var packed = gzipOk && entry.gz;
    var url = packed ? entry.gz.url : entry.url;
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error("HTTP " + response.status);
      return response.arrayBuffer().then(function (b) {
        var bytes = new Uint8Array(b);
        state.fetched += bytes.length;
        return packed && bytes[0] === 0x1f && bytes[1] === 0x8b ? gunzip(bytes) : bytes;
      });
    });
  }

  // The files of a pack into the game's folder; of a pack cut short, those that came whole.
  function unpack(pack, bytes) {
    var FS = Module.FS;
    var missing = [];
    pack.entry.files.forEach(function (f) {
      var name = f[0], at = f[1], size = f[2];
      if (at + size > bytes.length) {
        missing.push(name);
        return;
      }
      var path = "/assets/" + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes.subarray(at, at + size));
    });
    return missing;
  }

  function take(name) {
    var pack = packs[name];
    pack.state = "fetching";
    pack.came = fetchBytes(pack.entry).then(
      function (bytes) {
        pack.bytes = bytes;
        if (bytes.length !== pack.entry.bytes) throw new Error("came cut short, " + bytes.length + " of " + pack.entry.bytes + " bytes");
      },
      function (e) {
        pack.bytes = new Uint8Array(0);
        throw e;
      }
    );
    return pack.came;
  }

  // After the pack is in the game's folder: said if broken, and a waiting scene started when it can.
  function settle(name, error) {
    var pack = packs[name];
    var missing = unpack(pack, pack.bytes);
    missing.forEach(function (n) {
      unsaid[n] = true;
    });
    pack.bytes = null;
    pack.state = error ? "broken" : "in";
    if (error) {
      console.warn("files: " + pack.entry.url + " " + (error.message || error) + "; " + missing.length + " of its " +
        pack.entry.files.length + " files are missing, their scenes show stand-ins");
    }
    if (Module.calledRun) Module._zoo_files_arrived();
  }

  function ready(route) {
    return (index.needs[route] || []).every(function (n) {
      return packs[n] && (packs[n].state === "in" || packs[n].state === "broken");
    });
  }

  // The games whose pop-ups are on the map now, by their pop-up tags (100 + number).
  function offered() {
    var routes = [];
    try {
      (function walk(node) {
        var n = node.tag - 100;
        if (index.games[n - 1] && routes.indexOf(index.games[n - 1]) < 0) routes.push(index.games[n - 1]);
        (node.children || []).forEach(walk);
      })(JSON.parse(Module.UTF8ToString(Module._zoo_tree())).root);
    } catch (e) {}
    return routes;
  }

  function nextPack() {
    // The sticker book's button is always on the map: it comes with the games on offer.
    var routes = (wanted ? [wanted] : []).concat(["Map"], offered(), ["Stickers"], index.games, Object.keys(index.needs));
    for (var i = 0; i < routes.length; i++) {
      var needs = index.needs[routes[i]] || [];
      for (var j = 0; j < needs.length; j++) if (!packs[needs[j]].state) return needs[j];
    }
    for (var name in packs) if (!packs[name].state) return name;
    return null;
  }

  // One pack at a time, so the one most needed gets the whole line.
  function fetchNext() {
    if (fetching || !background) return;
    var name = nextPack();
    if (!name) return;
    fetching = true;
    take(name).then(
      function () {
        settle(name);
      },
      function (e) {
        settle(name, e);
      }
    ).then(function () {
      fetching = false;
      fetchNext();
    });
  }

  // Asked by the game at every switch: true when the scene's files are in.
  Module.zooSceneFilesReady = function (route) {
    if (!index || ready(route)) {
      if (wanted) statusLine.hidden = true;
      wanted = "";
      return true;
    }
    wanted = route;
    statusLine.textContent = "Loading…";
    statusLine.hidden = false;
    return false;
  };

  function startBackground() {
    if (Module.calledRun && Module._zoo_frames() > 0) {
      state.mapShown = performance.now();
      state.beforeMap = Object.keys(packs).filter(function (n) {
        return packs[n].state;
      });
      background = true;
      fetchNext();
      return;
    }
    requestAnimationFrame(startBackground);
  }

  // The wasm from its packed copy where there is one.
  var wasmEntry = null;
  Module.instantiateWasm = function (imports, done) {
    fetchBytes(wasmEntry)
      .then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      })
      .then(
        function (result) {
          done(result.instance, result.module);
        },
        function (e) {
          console.error("the game could not be fetched: " + e);
          if (Module.onAbort) Module.onAbort(e);
        }
      );
    return {};
  };
  Module.locateFile = function (path) {
    return path;
  };

  // The game names its window as on the desktop; the page keeps its own title.
  var title = document.title;
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    document.title = title;
  });

  // The map's first frame's files before the game starts.
  var firstFiles = null;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // Unpacked here: the game's folder takes files once the game's memory is there.
    var first = index.needs.Map[0];
    Module.addRunDependency("zoo-first-files");
    firstFiles.then(
      function () {
        settle(first);
      },
      function (e) {
        settle(first, e);
      }
    ).then(function () {
      Module.removeRunDependency("zoo-first-files");
    });
  });

  function entryOf(url) {
    return index.page.filter(function (f) {
      return f.url === url;
    })[0] || { url: url };
  }

  function startGame() {
    index.packs.forEach(function (p) {
      packs[p.name] = { entry: p, state: "" };
    });
    wasmEntry = entryOf("zoo.wasm");
    firstFiles = take(index.needs.Map[0]);
    // The game's script, from its packed copy where there is one.
    fetchBytes(entryOf("zoo.js")).then(
      function (bytes) {
        var script = document.createElement("script");
        script.src = URL.createObjectURL(new Blob([bytes], { type: "text/javascript" }));
        document.body.appendChild(script);
      },
      function (e) {
        console.error("the game could not be fetched: " + e);
        if (Module.onAbort) Module.onAbort(e);
      }
    );
    startBackground();
  }

  // With a service worker: a new build it has kept whole takes over before
  // anything else is fetched, and the page starts again on it; on the first
  // visit the worker takes the page before the game is fetched, so it keeps
  // every file as it comes.
  function withWorker() {
    var sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return Promise.resolve(false);
    return sw.register("sw.js").then(
      function (reg) {
        if (!reg) return false;
        if (reg.waiting && sw.controller) {
          return new Promise(function (resolve) {
            sw.addEventListener("controllerchange", function () {
              location.reload();
              resolve(true);
            });
            reg.waiting.postMessage("take-over");
            setTimeout(resolve, 5000, false);
          });
        }
        if (sw.controller) return false;
        return new Promise(function (resolve) {
          sw.addEventListener("controllerchange", resolve);
          setTimeout(resolve, 5000);
        }).then(function () {
          return false;
        });
      },
      function (e) {
        console.warn("files: this browser keeps no files for offline play (" + e + ")");
        return false;
      }
    );
  }

  withWorker()
    .then(function (restarting) {
      if (restarting) return;
      return fetchBytes({ url: "files.json", gz: gzipOk ? { url: "files.json.gz" } : null })
        .then(function (bytes) {
          index = JSON.parse(new TextDecoder().decode(bytes));
        })
        .then(startGame);
    })
    .catch(function (e) {
      console.error("the game could not be fetched: " + e);
      if (Module.onAbort) Module.onAbort(e);
    });
})();
