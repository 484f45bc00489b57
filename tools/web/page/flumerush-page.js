// The page around the game: checks for WebGL 2, turns the address into the
// game's flags (?autoplay&races=1&seed=3 -> --autoplay --races 1 --seed 3),
// downloads the game itself (one loading bar from the first byte to the main
// menu: the downloads, then the game's own boot, whose loading screen the bar
// covers), says in plain words what went wrong when a download fails and offers
// a Retry, fetches the levels as the game needs them, keeps the save in
// IndexedDB, resumes audio on the first real gesture, collects the race reports
// and, once the menu is up, installs the service worker that keeps the site for
// offline play.
'use strict';
(function () {
  const kSaveDir = '/save';
  const kResourcesDir = '/resources';
  const kLevelDir = 'Prefabs/Stages/';
  const kLevelCount = 50;
  // The bar's shares: the downloads by their size on the wire, then the boot.
  const kShares = { wasm: 0.4, data: 0.4, boot: 0.2 };
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const retry = document.getElementById('retry');
  const report = document.getElementById('report');
  const canvas = document.getElementById('canvas');
  const flume = (window.flume = { reports: [], log: [], frames: [], times: { start: performance.now() }, finished: false,
                                  exitCode: null, levelsFetched: [] });

  const kMessages = {
    network: 'Flume Rush could not be downloaded. Check that you are online, then try again.',
    missing: 'Part of Flume Rush is missing on the server, so the game cannot start. Try again in a few minutes.',
    damaged: 'Part of Flume Rush arrived damaged, so the game cannot start. Try again; if it keeps happening, ' +
             'come back in a few minutes.',
    sound: 'Some of the game\'s sounds arrived damaged. Try again to download them afresh.',
    level: 'The next level could not be downloaded. Check that you are online, then try again.',
    stopped: 'Flume Rush stopped unexpectedly. Try again to restart it; your progress is saved.',
  };

  function showMessage(text, canRetry) {
    messageText.textContent = text;
    retry.hidden = !canRetry;
    message.hidden = false;
    loading.classList.add('done');
    if (canRetry) retry.focus();
  }
  retry.addEventListener('click', () => location.reload());

  // One failure is shown: the first (later ones are its consequences).
  class LoadError extends Error {
    constructor(kind, detail) {
      super(detail);
      this.kind = kind;
    }
  }
  function fail(error) {
    const kind = error instanceof LoadError ? error.kind : 'stopped';
    console.warn(`Flume Rush could not load (${kind}): ${error.message || error}`);
    if (flume.error) return;
    flume.error = kind;
    flume.errorDetail = String(error.message || error);
    showMessage(kMessages[kind] || kMessages.stopped, true);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    flume.error = 'no-webgl2';
    showMessage('Flume Rush needs WebGL 2, which this browser does not offer or has turned off. ' +
                'Try an up-to-date Chrome, Firefox or Safari, or turn on hardware acceleration.', false);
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

  // The bar never moves back: each part reports its own fraction.
  const parts = { wasm: 0, data: 0, boot: 0 };
  let shown = 0;
  function progress(part, fraction) {
    parts[part] = Math.min(1, Math.max(parts[part], fraction));
    const total = Object.keys(kShares).reduce((sum, k) => sum + kShares[k] * parts[k], 0);
    shown = Math.max(shown, total);
    fill.style.width = (100 * shown).toFixed(1) + '%';
  }
  let dots = 0;
  const dotTimer = setInterval(() => { loadingText.textContent = 'Loading' + '.'.repeat(dots = (dots + 1) % 4); }, 750);

  // A download read to its end, its progress reported as it arrives; `size` is
  // what it must come to (a shorter or longer file is damaged).
  async function download(url, size, part, expectedSize) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      throw new LoadError('network', `${url}: ${e.message}`);
    }
    if (!response.ok) throw new LoadError(response.status === 404 ? 'missing' : 'network', `${url}: HTTP ${response.status}`);
    const reader = response.body.getReader();
    const chunks = [];
    let loaded = 0;
    for (;;) {
      let step;
      try {
        step = await reader.read();
      } catch (e) {
        throw new LoadError('network', `${url} broke off after ${loaded} bytes: ${e.message}`);
      }
      if (step.done) break;
      chunks.push(step.value);
      loaded += step.value.length;
      if (part && (size || expectedSize)) {
        if (!size) expectedSize.then((n) => { size = n; });
        if (size) progress(part, loaded / size);
      }
    }
    if (expectedSize) size = await expectedSize;
    if (size && loaded !== size) throw new LoadError('damaged', `${url} has ${loaded} bytes where ${size} were expected`);
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const c of chunks) bytes.set(c, at), at += c.length;
    return bytes;
  }

  async function downloadJson(url) {
    const bytes = await download(url, 0);
    try {
      return JSON.parse(new TextDecoder().decode(bytes));
    } catch (e) {
      throw new LoadError('damaged', `${url} is not readable: ${e.message}`);
    }
  }

  // What the site holds: the resource pack's index and the sizes of the two big
  // files. All three start at once; the sizes are checked when both have come.
  const files = downloadJson('flumerush-files.json');
  const sizeOf = (what) => files.then((f) => (what === 'wasm' ? f.wasm : f.data.size), () => 0);
  const dataBytes = Promise.all([download('flumerush.data', 0, 'data', sizeOf('data')), files]).then(([bytes]) => bytes);
  dataBytes.catch(fail);
  // The code is compiled while it downloads; its bytes are counted on the way.
  const wasmModule = (async () => {
    let response;
    try {
      response = await fetch('flumerush.wasm');
    } catch (e) {
      throw new LoadError('network', 'flumerush.wasm: ' + e.message);
    }
    if (!response.ok) throw new LoadError(response.status === 404 ? 'missing' : 'network', 'flumerush.wasm: HTTP ' + response.status);
    const expected = await sizeOf('wasm');
    let loaded = 0;
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        loaded += chunk.length;
        if (expected) progress('wasm', loaded / expected);
        out.enqueue(chunk);
      },
    }));
    let module;
    try {
      module = await WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
    } catch (e) {
      throw new LoadError(expected && loaded !== expected ? 'damaged' : 'network',
                          `flumerush.wasm (${loaded} of ${expected} bytes) does not compile: ${e.message}`);
    }
    if (expected && loaded !== expected) throw new LoadError('damaged', `flumerush.wasm has ${loaded} bytes where ${expected} were expected`);
    return module;
  })();
  wasmModule.catch(fail);

  function writeFile(path, bytes) {
    const full = kResourcesDir + '/' + path;
    const dir = full.slice(0, full.lastIndexOf('/'));
    FS.createPath('/', dir.slice(1), true, true);
    FS.writeFile(full, bytes);
  }

  // The level of the save (1 for a new player), read from the game's own record.
  function savedLevel() {
    try {
      const prefs = JSON.parse(FS.readFile(kSaveDir + '/prefs.json', { encoding: 'utf8' }));
      const level = Number(JSON.parse(prefs._data.string).level);
      return Number.isInteger(level) && level >= 1 ? level : 1;
    } catch (e) {
      return 1;
    }
  }

  // Levels: the boot loads the saved one and Continue after a win the next, so
  // those two come before the game starts; the rest (levels past the last are
  // picked at random) follow in one pack once the menu is up.
  const levelNames = (n) => 'Stage' + n + '.json';
  async function fetchLevel(n) {
    const bytes = await download('levels/' + levelNames(n), 0).catch((e) => {
      throw e.kind === 'network' ? new LoadError('level', e.message) : e;
    });
    writeFile(kLevelDir + levelNames(n), bytes);
    flume.levelsFetched.push(n);
  }
  let levelPack = null;
  function fetchAllLevels() {
    if (levelPack) return levelPack;
    levelPack = downloadJson('levels/levels.json').then((pack) => {
      for (const [path, text] of Object.entries(pack))
        if (!FS.analyzePath(kResourcesDir + '/' + path).exists) writeFile(path, text);
      flume.levelsFetched.push('all');
    });
    levelPack.catch(() => { levelPack = null; });
    return levelPack;
  }
  function fetchBootLevels() {
    const level = savedLevel();
    if (level >= kLevelCount) return fetchAllLevels();
    return Promise.all([fetchLevel(level), fetchLevel(level + 1)]);
  }

  function onLine(text) {
    flume.log.push(text);
    if (text.startsWith('{') && text.includes('"result"')) {
      flume.reports.push(text);
      report.textContent += text + '\n';
    }
    console.log(text);
  }
  function onErrorLine(text) {
    flume.log.push(text);
    console.warn(text);
    // A clip that does not decode means the pack arrived damaged: say so, and offer a fresh download.
    if (!flume.times.menu && text.includes('Cannot load audio clip')) fail(new LoadError('sound', text));
    if (text.includes('Level template') && text.includes('unusable')) {
      fetchAllLevels().catch(() => fail(new LoadError('level', text)));
    }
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

  function installServiceWorker() {
    if (!('serviceWorker' in navigator) || new URLSearchParams(location.search).has('no-offline')) return;
    navigator.serviceWorker.register('flumerush-sw.js').then(
      (registration) => { flume.serviceWorker = registration.scope; },
      (e) => console.warn('The game cannot be kept for offline play: ' + e.message));
  }

  window.Module = {
    canvas: canvas,
    arguments: flagsFromAddress(location.search),
    print: onLine,
    printErr: onErrorLine,
    // The page fetched and compiled the code itself (progress shown, size checked).
    instantiateWasm: (imports, done) => {
      wasmModule.then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
        .catch(fail);
      return {};
    },
    preRun: [() => {
      FS.mkdir(kSaveDir);
      FS.mount(IDBFS, {}, kSaveDir);
      addRunDependency('save');
      addRunDependency('resources');
      addRunDependency('levels');
      FS.syncfs(true, (err) => {
        if (err) console.warn('The saved game could not be read from the browser storage: ' + err);
        removeRunDependency('save');
        fetchBootLevels().then(() => removeRunDependency('levels'), fail);
      });
      Promise.all([files, dataBytes]).then(([f, bytes]) => {
        for (const [path, start, end] of f.data.files) writeFile(path, bytes.subarray(start, end));
        removeRunDependency('resources');
      }).catch(fail);
    }],
    onRuntimeInitialized: () => {
      flume.times.ready = performance.now();
      canvas.focus();
    },
    // The game's boot drives the rest of the bar; when it is over the menu is uncovered.
    onBootProgress: (fraction) => progress('boot', fraction),
    onBootDone: () => {
      if (flume.error) return;
      flume.times.menu = performance.now();
      progress('boot', 1);
      clearInterval(dotTimer);
      loading.classList.add('done');
      // The rest waits until the menu has come up (0.4 s after the boot) and settled.
      setTimeout(() => {
        fetchAllLevels().catch((e) => console.warn('The other levels will be fetched when needed: ' + e.message));
        installServiceWorker();
      }, 1500);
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
        showMessage('Thanks for playing Flume Rush. Your progress is saved: reload the page to play again.', false);
    },
    onSavePersisted: () => { flume.saves = (flume.saves || 0) + 1; },
    onExit: (code) => { flume.exitCode = code; flume.finished = true; },
    onAbort: (what) => fail(new Error('stopped: ' + what)),
  };
  window.addEventListener('error', (e) => { if (!flume.error) flume.jsError = String(e.message); });

  const script = document.createElement('script');
  script.src = 'flumerush.js';
  script.onerror = () => fail(new LoadError('network', 'flumerush.js did not load'));
  // One tab at a time plays (flumerush-phone.js); the others say so and wait.
  if (window.flumePhone) flumePhone.beforeStart(() => document.body.appendChild(script), (text) => showMessage(text, false));
  else document.body.appendChild(script);
})();
