// The page's loader: fetches the data pack and the program beside the page with a progress bar
// for each, writes the pack into the program's files, starts the program in the canvas and
// shows when it has ended, or why it cannot run. For tests the page keeps window.sternensturm:
//   state      "loading", "running", "ended" or "error" (also document.body.dataset.state)
//   frames     how many frames the game has presented
//   boxes      the message boxes shown, as logged: message box: "CAPTION" "TEXT" -> CODE
//   exitCode   the program's exit status once it has ended, else null
//   message    what the page says when the program cannot run, else null
//   picture()  the last presented frame as RGBA bytes (800 x 600), or null before the first
//   audioState()  the sound's state: "running" once the click that answered the sound question
//              has started it, "suspended" before, null without Web Audio
//   box        while a message box is up: { caption, text, buttons: [{ label, x, y, width,
//              height }] } with the buttons in the page's pixels; else null
//   firstPictureMs  when the canvas first showed a picture (a box or a frame), in ms after the
//              page began to load (performance.now()), else null
// The page's address may hold sound=yes|no (answers the sound question without asking it)
// and pointer=absolute (the pointer's place over the canvas steers; no pointer lock).
(function () {
  'use strict';

  var page = {
    state: 'loading',
    frames: 0,
    boxes: [],
    exitCode: null,
    message: null,
    box: null,
    audioState: function () {
      var web = window.Module && window.Module.web;
      return web && web.audioContext ? web.audioContext.state : null;
    },
    firstPictureMs: null,
    picture: function () { return lastImage ? new Uint8ClampedArray(lastImage.data) : null; }
  };
  window.sternensturm = page;
  var lastImage = null;

  function element(id) { return document.getElementById(id); }

  function setState(state) {
    page.state = state;
    document.body.dataset.state = state;
  }

  function fail(text) {
    if (page.state === 'error' || page.state === 'ended') return;
    page.message = text;
    element('loading').hidden = true;
    var message = element('message');
    message.textContent = text;
    message.hidden = false;
    setState('error');
  }

  function ended(code) {
    if (page.state === 'ended') return;
    page.exitCode = code;
    element('ended-text').textContent = code === 0 ? 'Sternensturm wurde beendet.'
                                                   : 'Sternensturm konnte nicht starten.';
    element('ended').hidden = false;
    setState('ended');
  }

  // The file's bytes, with the bar following what has arrived.
  function fetchWithProgress(name, bar, what) {
    var failed = 'Die Datei ' + name + ' (' + what + ') konnte nicht geladen werden';
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(failed + ' (HTTP ' + response.status + ').');
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader || !total) {
        return response.arrayBuffer().then(function (buffer) { bar.value = 1; return buffer; });
      }
      var reader = response.body.getReader();
      var parts = [];
      var received = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(received);
            var at = 0;
            parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
            bar.value = 1;
            return bytes.buffer;
          }
          parts.push(step.value);
          received += step.value.length;
          bar.value = Math.min(1, received / total);
          return next();
        });
      }
      return next();
    }, function () {
      throw new Error(failed + '.');
    });
  }

  function argumentsFromAddress() {
    var sound = new URLSearchParams(location.search).get('sound');
    return sound === 'yes' || sound === 'no' ? ['--sound', sound] : [];
  }

  function start(pack, program) {
    var canvas = element('screen');
    window.Module = {
      canvas: canvas,
      arguments: argumentsFromAddress(),
      preRun: [function () { window.Module.FS.writeFile('/shooter.pak', new Uint8Array(pack)); }],
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(program, imports).then(function (made) {
          done(made.instance, made.module);
        }, function () {
          fail('Das Programm shooter.wasm lässt sich in diesem Browser nicht starten.');
        });
        return {};
      },
      print: function (line) { console.log(line); },
      printErr: function (line) {
        console.error(line);
        if (line.indexOf('message box: ') === 0) page.boxes.push(line);
      },
      onRuntimeInitialized: function () {
        element('loading').hidden = true;
        setState('running');
      },
      onPicture: function () {
        if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
      },
      onBox: function (box) { page.box = box; },
      onPresent: function (image) {
        lastImage = image;
        page.frames += 1;
      },
      onExit: ended,
      onAbort: function () { fail('Sternensturm ist auf einen Fehler gestoßen und wurde angehalten.'); }
    };
    var script = document.createElement('script');
    script.src = 'shooter.js';
    script.onerror = function () {
      fail('Die Datei shooter.js (Programm) konnte nicht geladen werden.');
    };
    document.body.appendChild(script);
  }

  // The program's exit ends its run by an exception that the page need not see.
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('error', function (event) {
    if (event.error && event.error.name === 'ExitStatus') {
      event.preventDefault();
      return;
    }
    if (page.state === 'running') {
      fail('Sternensturm ist auf einen Fehler gestoßen und wurde angehalten.');
    }
  });

  element('restart').addEventListener('click', function (event) {
    event.preventDefault();
    location.reload();
  });
  element('restart').href = location.href.split('#')[0];

  setState('loading');
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Dieser Browser kann kein WebAssembly ausführen. Sternensturm braucht einen ' +
         'aktuellen Browser mit WebAssembly.');
    return;
  }
  var probe = document.createElement('canvas');
  if (!element('screen') || !probe.getContext || !probe.getContext('2d')) {
    fail('Dieser Browser kann nicht auf eine Zeichenfläche (Canvas) zeichnen. Sternensturm ' +
         'braucht einen Browser mit Canvas.');
    return;
  }
  Promise.all([
    fetchWithProgress('shooter.pak', element('pack-progress'), 'Spieldaten'),
    fetchWithProgress('shooter.wasm', element('program-progress'), 'Programm')
  ]).then(function (files) {
    start(files[0], files[1]);
  }, function (error) {
    fail(error.message);
  });
})();
