// The page around the game: checks for WebGL 2, turns the address into the
// game's flags (?autoplay&races=1&seed=3 -> --autoplay --races 1 --seed 3),
// shows a loading bar while the data downloads, keeps the save in IndexedDB,
// resumes audio on the first real gesture and collects the race reports.
'use strict';
(function () {
  const kSaveDir = '/save';
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const report = document.getElementById('report');
  const canvas = document.getElementById('canvas');
  const flume = (window.flume = { reports: [], log: [], frames: [], times: { start: performance.now() }, finished: false, exitCode: null });

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
    loading.classList.add('done');
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    flume.error = 'no-webgl2';
    showMessage('Flume Rush needs WebGL 2, which this browser does not offer or has turned off. ' +
                'Try an up-to-date Chrome, Firefox or Safari, or turn on hardware acceleration.');
    return;
  }

  // "?a&b=1" -> ["--a", "--b", "1"]; the save lives in the IndexedDB folder.
  function flagsFromAddress(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (!/^[a-z][a-z0-9-]*$/.test(key) || key === 'data-dir') continue;
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    return args.concat(['--data-dir', kSaveDir]);
  }

  function onLine(text) {
    flume.log.push(text);
    if (text.startsWith('{') && text.includes('"result"')) {
      flume.reports.push(text);
      report.textContent += text + '\n';
    }
    console.log(text);
  }

  // Chrome does not count touchstart as a gesture that may start sound.
  function resumeAudio() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['touchend', 'pointerup', 'keydown', 'mouseup'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  // No page scrolling, pinch zoom or double-tap zoom on the game.
  for (const type of ['touchmove', 'gesturestart', 'dblclick'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  window.Module = {
    canvas: canvas,
    arguments: flagsFromAddress(location.search),
    print: onLine,
    printErr: (text) => { flume.log.push(text); console.warn(text); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) loadingText.textContent = text.replace(/\s*\(.*\)/, '').replace('Downloading data...', 'Loading');
    },
    preRun: [() => {
      FS.mkdir(kSaveDir);
      FS.mount(IDBFS, {}, kSaveDir);
      addRunDependency('save');
      FS.syncfs(true, (err) => {
        if (err) console.warn('The saved game could not be read from the browser storage: ' + err);
        removeRunDependency('save');
      });
    }],
    onRuntimeInitialized: () => {
      flume.times.ready = performance.now();
      fill.style.width = '100%';
      loading.classList.add('done');
      canvas.focus();
    },
    // Frame figures: how long each frame's work takes, and when frames start.
    preMainLoop: () => { flume.frameStart = performance.now(); },
    postMainLoop: () => {
      const now = performance.now();
      if (flume.frames.length < 100000) flume.frames.push([flume.frameStart, now - flume.frameStart]);
    },
    // QUIT on the leave dialog ends the game; a page cannot close itself, so it says so.
    onGameFinished: () => {
      flume.finished = true;
      if (!new URLSearchParams(location.search).has('autoplay'))
        showMessage('Thanks for playing Flume Rush. Your progress is saved: reload the page to play again.');
    },
    onSavePersisted: () => { flume.saves = (flume.saves || 0) + 1; },
    onExit: (code) => { flume.exitCode = code; flume.finished = true; },
    onAbort: (what) => { flume.error = String(what); showMessage('Flume Rush stopped: ' + what); },
  };
  window.addEventListener('error', (e) => { flume.error = flume.error || String(e.message); });

  const script = document.createElement('script');
  script.src = 'flumerush.js';
  script.onerror = () => showMessage('The game could not be downloaded. Check the connection and reload.');
  // One tab at a time plays (flumerush-phone.js); the others say so and wait.
  if (window.flumePhone) flumePhone.beforeStart(() => document.body.appendChild(script), showMessage);
  else document.body.appendChild(script);
})();
