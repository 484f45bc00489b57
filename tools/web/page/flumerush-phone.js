// What a phone needs of the page around the game (window.flumePhone, read by
// engine/platform/TextEntry.cpp, PageInput.cpp, Window.cpp,
// Vibration.cpp and WebPage.cpp):
// - text entry: a hidden input element takes focus while the game's name field
//   is edited, so the on-screen keyboard opens; whatever changes its value (keys,
//   an input method's composition, text the keyboard inserts, autocorrect) is
//   queued as edits for the game, every one in order;
// - the back button: a history entry while the game runs, so back reaches the
//   game as its back key (a race pauses) instead of leaving the page;
// - the notch: env(safe-area-inset-*) as the game's safe area, kept current;
// - one writer: a second tab waits with a message until the first one closes,
//   so two tabs never overwrite each other's save;
// - vibration and a screen wake lock where the browser has them.
'use strict';
(function () {
  const phone = (window.flumePhone = { queue: [], wakeLock: null, safeCss: [0, 0, 0, 0] });
  const canvas = document.getElementById('canvas');
  const codePoints = (s) => Array.from(s);
  const finished = () => Boolean(window.flume && window.flume.finished);

  // --- text entry ---
  const input = document.createElement('input');
  Object.assign(input, { type: 'text', id: 'text-entry', autocomplete: 'off', spellcheck: false });
  input.setAttribute('autocapitalize', 'words');
  input.setAttribute('enterkeyhint', 'done');
  input.setAttribute('aria-label', 'Your name');
  // Invisible, yet focusable and at the field's place (the keyboard keeps it in
  // view); 16 px keeps mobile browsers from zooming in on focus.
  input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
    'font-size:16px;color:transparent;background:transparent;caret-color:transparent;outline:none;pointer-events:none';
  document.body.appendChild(input);
  let editing = false, shown = '', limit = 0;

  // The input's new value against the one the game shows: Backspaces back to
  // what both share, then the rest as typed text.
  function queueChange() {
    let value = input.value.replace(/[\r\n]/g, '');
    if (limit > 0 && codePoints(value).length > limit) {
      value = codePoints(value).slice(0, limit).join('');
      input.value = value;
    }
    const from = codePoints(shown), to = codePoints(value);
    let same = 0;
    while (same < from.length && same < to.length && from[same] === to[same]) ++same;
    for (let i = same; i < from.length; ++i) phone.queue.push(['b']);
    if (same < to.length) phone.queue.push(['t', to.slice(same).join('')]);
    shown = value;
  }
  input.addEventListener('input', queueChange);
  input.addEventListener('compositionend', queueChange);
  // Keys typed here are the field's; the game's own key handling must not see them twice.
  for (const type of ['keydown', 'keypress', 'keyup']) {
    input.addEventListener(type, (e) => {
      e.stopPropagation();
      if (type === 'keydown' && (e.key === 'Enter' || e.key === 'Escape')) {
        e.preventDefault();
        input.blur();
      }
    });
  }
  input.addEventListener('blur', () => {
    if (!editing) return;
    editing = false;
    phone.queue.push(['e']);  // Enter, Done, or the keyboard closed: the edit ends
  });

  // Rectangles from the game are in canvas pixels; the page's are CSS pixels.
  function cssRect(x, y, w, h) {
    const box = canvas.getBoundingClientRect();
    const sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
    return { left: box.left + x * sx, top: box.top + y * sy, width: w * sx, height: h * sy };
  }
  phone.beginText = (text, maxLength, x, y, w, h) => {
    limit = maxLength;
    shown = text;
    input.value = text;
    const r = cssRect(x, y, w, h);
    Object.assign(input.style, { left: r.left + 'px', top: r.top + 'px', width: Math.max(r.width, 1) + 'px',
      height: Math.max(r.height, 1) + 'px' });
    editing = true;
    input.focus({ preventScroll: true });
    const end = input.value.length;
    try { input.setSelectionRange(end, end); } catch (e) { /* not every type has a selection */ }
  };
  phone.endText = () => {
    editing = false;
    if (document.activeElement === input) {
      input.blur();
      canvas.focus({ preventScroll: true });
    }
  };
  phone.textEntryFocused = () => editing && document.activeElement === input;
  // The game drains this once a frame: text, Backspace, end of edit, back key.
  phone.takeQueue = () => {
    if (!phone.queue.length) return '';
    const json = JSON.stringify(phone.queue);
    phone.queue = [];
    return json;
  };

  // --- the back button ---
  // Browsers skip history entries a page adds without a user's gesture, so the
  // entry is added (again) on the player's next touch or key after each back.
  const armed = () => history.state && history.state.flumeBack === true;
  function arm() {
    if (!armed() && !finished()) history.pushState({ flumeBack: true }, '');
  }
  for (const type of ['pointerup', 'touchend', 'keydown'])
    window.addEventListener(type, arm, { capture: true, passive: true });
  window.addEventListener('popstate', () => {
    if (armed() || finished()) return;
    phone.queue.push(['k']);
    if (navigator.userActivation && navigator.userActivation.isActive) arm();
  });

  // --- the notch ---
  const probe = document.createElement('div');
  probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
  document.body.appendChild(probe);
  function measureSafeArea() {
    const cs = getComputedStyle(probe), px = (v) => parseFloat(v) || 0;
    const box = canvas.getBoundingClientRect();
    // The canvas may be a column narrower than the screen: only the part of an
    // inset that reaches into it counts.
    phone.safeCss = [Math.max(0, px(cs.paddingLeft) - box.left), Math.max(0, px(cs.paddingTop) - box.top),
      Math.max(0, px(cs.paddingRight) - (innerWidth - box.right)),
      Math.max(0, px(cs.paddingBottom) - (innerHeight - box.bottom))];
  }
  for (const type of ['resize', 'orientationchange']) window.addEventListener(type, measureSafeArea);
  if (window.visualViewport) visualViewport.addEventListener('resize', measureSafeArea);
  if (window.ResizeObserver) {
    // The probe's padding is the insets: it resizes whenever they change.
    const watch = new ResizeObserver(measureSafeArea);
    watch.observe(canvas);
    watch.observe(probe, { box: 'border-box' });
  }
  measureSafeArea();
  // In canvas pixels, as the game lays out.
  phone.safeArea = () => {
    const sx = canvas.clientWidth ? canvas.width / canvas.clientWidth : 1;
    const sy = canvas.clientHeight ? canvas.height / canvas.clientHeight : 1;
    const a = phone.safeCss;
    return [a[0] * sx, a[1] * sy, a[2] * sx, a[3] * sy];
  };

  // --- vibration and the wake lock ---
  phone.vibrate = (ms) => {
    if (navigator.vibrate) navigator.vibrate(ms);
  };
  let keepAwake = false;
  async function holdWakeLock() {
    if (!keepAwake || phone.wakeLock || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
    try {
      const lock = await navigator.wakeLock.request('screen');
      phone.wakeLock = lock;
      lock.addEventListener('release', () => { if (phone.wakeLock === lock) phone.wakeLock = null; });
      if (!keepAwake) phone.setKeepAwake(false);
    } catch (e) { /* refused (battery saver, no gesture yet): asked again on the next touch */ }
  }
  phone.setKeepAwake = (on) => {
    keepAwake = on;
    if (on) holdWakeLock();
    else if (phone.wakeLock) phone.wakeLock.release().catch(() => {});
  };
  // The browser lets go of the lock whenever the page is hidden; it is taken again when shown.
  document.addEventListener('visibilitychange', holdWakeLock);
  window.addEventListener('pointerup', holdWakeLock, { capture: true, passive: true });

  // --- one writer ---
  // The tab that holds the lock owns the save until it closes (a crashed tab's
  // lock goes with it); another tab waits, saying so, and starts once it has the
  // lock, reading the save as the first tab left it.
  phone.beforeStart = (start, showMessage) => {
    if (!navigator.locks) return start();
    let started = false;
    navigator.locks.request('flumerush-save', { ifAvailable: true }, (lock) => {
      if (lock) {
        started = true;
        start();
        return new Promise(() => {});  // held for the page's life
      }
      phone.waiting = true;
      showMessage('The game is open in another tab. Close it (or play there), and it starts here.');
      return navigator.locks.request('flumerush-save', () => {
        if (started) return;
        started = true;
        phone.waiting = false;
        location.reload();  // a fresh start on the save the other tab left
        return new Promise(() => {});
      });
    });
  };
})();
