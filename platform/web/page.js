// The page around the game: its settings from the address, its place on the
// screen, touch as a child uses it, sound from the first tap, and what the
// tests read. The game itself is zoo.js and zoo.wasm, from the C++ sources.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var statusLine = document.getElementById("status");
  var noteLine = document.getElementById("note");
  var noted = {};

  function show(line, text) {
    line.textContent = text;
    line.hidden = !text;
  }
  // Said once on the page, and on the console for whoever looks.
  function note(text) {
    console.warn(text);
    if (noted[text]) return;
    noted[text] = true;
    show(noteLine, text);
    setTimeout(function () {
      if (noteLine.textContent === text) show(noteLine, "");
    }, 8000);
  }

  // Address parameters become the game's options, "?volume=50&mute" as
  // "--volume=50 --mute"; the game takes or refuses each one itself.
  // "frames=N" is the page's own: the game holds still after N frames (tests).
  var params = new URLSearchParams(location.search);
  var args = [];
  var holdAfter = 0;
  var keepAspect = false;
  params.forEach(function (value, name) {
    if (name === "frames") {
      holdAfter = /^[0-9]+$/.test(value) ? parseInt(value, 10) : 0;
      if (!holdAfter) note("page address: frames wants a number of frames, not '" + value + "', ignored");
      return;
    }
    if (name === "keep-aspect") keepAspect = true;
    args.push(value === "" ? "--" + name : "--" + name + "=" + value);
  });

  // Stretched over the screen as the game asks, or letterboxed when the
  // parent keeps its shape; a portrait screen shows the landscape game
  // letterboxed, never turned.
  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    var box = { x: 0, y: 0, w: w, h: h };
    if (keepAspect || h > w) {
      var s = Math.min(w / 1024, h / 768);
      box.w = Math.round(1024 * s);
      box.h = Math.round(768 * s);
      box.x = Math.floor((w - box.w) / 2);
      box.y = Math.floor((h - box.h) / 2);
    }
    canvas.style.left = box.x + "px";
    canvas.style.top = box.y + "px";
    canvas.style.width = box.w + "px";
    canvas.style.height = box.h + "px";
  }
  layout();
  // Before the game's own resize handling, which reads the canvas's new size.
  window.addEventListener("resize", layout);

  // No scrolling, zooming, selecting or long-press menu anywhere.
  function stop(e) {
    e.preventDefault();
  }
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    document.addEventListener(type, stop, { passive: false });
  });
  ["contextmenu", "selectstart", "dragstart", "gesturestart", "dblclick"].forEach(function (type) {
    document.addEventListener(type, stop);
  });

  // Browsers start sound only for a gesture: the first tap starts the
  // music, and asks for the whole screen where the browser allows it.
  var unlocked = false;
  function firstTap() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume();
    if (unlocked) return;
    unlocked = true;
    var root = document.documentElement;
    var full = root.requestFullscreen || root.webkitRequestFullscreen;
    if (full && !params.has("no-fullscreen")) {
      try {
        var p = full.call(root);
        if (p && p.catch) p.catch(function () {});
      } catch (e) {}
    }
  }
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    document.addEventListener(type, firstTap, true);
  });

  // Input the game's handlers (on the canvas) have queued is acted on at
  // once: a page at rest wakes, and a tap that shows something new is drawn
  // now rather than at the next frame.
  function input() {
    if (Module.calledRun) Module._zoo_input();
  }
  ["touchstart", "touchend", "mousedown", "mouseup", "keydown", "keyup"].forEach(function (type) {
    document.addEventListener(type, input);
  });

  show(statusLine, "Loading…");
  var Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    setStatus: function (text) {
      // The loader reports "Downloading data... (x/y)" while the pack comes in.
      var m = /\((\d+)\/(\d+)\)/.exec(text || "");
      show(statusLine, m ? "Loading… " + Math.floor((100 * m[1]) / m[2]) + "%" : text ? "Loading…" : "");
    },
    onRuntimeInitialized: function () {
      show(statusLine, "");
      if (holdAfter) Module._zoo_hold_after(holdAfter);
    },
    // The game draws a frame at rest only where it changed, on a canvas that
    // keeps the rest; it finds the context made here. Opaque, with no depth or
    // stencil buffers: nothing of a 2D game needs them. Made while the asset
    // pack comes in, not before the game's script has asked for it.
    preRun: [
      function () {
        canvas.getContext("webgl", { alpha: false, depth: false, stencil: false, antialias: false, preserveDrawingBuffer: true });
      },
    ],
    // Whatever the browser allows, the sound waits for the first tap.
    postRun: [
      function () {
        var ctx = Module.SDL2 && Module.SDL2.audioContext;
        if (ctx && !unlocked) ctx.suspend();
      },
    ],
    onAbort: function (what) {
      show(statusLine, "The game stopped. Reload the page to play again.");
      console.error("game stopped: " + what);
    },
    zooStoreRefused: function (why) {
      note("Stickers can't be kept in this browser (" + why + "); the game plays on without keeping them.");
    },
    zooEnded: function () {
      show(statusLine, "The game has ended. Tap to play again.");
      document.addEventListener("pointerup", function () {
        location.reload();
      });
    },
  });

  // What tests read: the running scene as the scripted runner's "tree".
  window.zoo = {
    frames: function () {
      return Module.calledRun ? Module._zoo_frames() : 0;
    },
    tree: function () {
      return JSON.parse(Module.UTF8ToString(Module._zoo_tree()));
    },
    scene: function () {
      return Module.calledRun ? Module.UTF8ToString(Module._zoo_scene()) : "";
    },
    store: function () {
      return Module.zooStore || null;
    },
    resting: function () {
      return Module.calledRun ? Module._zoo_resting() === 1 : false;
    },
    audioState: function () {
      var ctx = Module.SDL2 && Module.SDL2.audioContext;
      return ctx ? ctx.state : "none";
    },
  };
})();
