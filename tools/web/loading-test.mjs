// The loading test: the page as a phone meets it (headless Chromium, touch,
// 360 x 640 at 2.6 device pixels a point, a fresh profile).
//  - one loading screen from the first byte to the main menu: the page's cover
//    stays up until the menu is there, and no level pack comes before it (only
//    the saved level and the next one);
//  - the UI is drawn into the canvas at its full size while the 3D, at that
//    density, is drawn smaller and scaled up;
//  - a missing, truncated or damaged resource pack, or a clip in it that does
//    not decode, shows a plain message with Retry, and Retry starts the game
//    once the file is whole again;
//  - with the server gone, a reload is served by the service worker and the
//    game reaches its menu again.
// node tools/web/loading-test.mjs --site DIR --out DIR
import { cpSync, mkdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site'), out = option('--out', 'loading-test');
mkdirSync(out, { recursive: true });
const phone = { width: 360, height: 640, scale: 2.6 };

// Records, per frame, the sizes at which draws reach the canvas and other targets.
const kDrawProbe = `(() => {
  const proto = WebGL2RenderingContext.prototype;
  const probe = (window.drawProbe = { canvas: new Set(), offscreen: new Set() });
  const bind = proto.bindFramebuffer, viewport = proto.viewport;
  proto.bindFramebuffer = function (target, fb) {
    if (target !== this.READ_FRAMEBUFFER) this.flumeDrawFb = fb;
    return bind.call(this, target, fb);
  };
  proto.viewport = function (x, y, w, h) { this.flumeViewport = w + 'x' + h; return viewport.call(this, x, y, w, h); };
  for (const name of ['drawElements', 'drawArrays', 'drawElementsInstanced']) {
    const draw = proto[name];
    proto[name] = function (...a) {
      (this.flumeDrawFb ? probe.offscreen : probe.canvas).add(this.flumeViewport);
      return draw.apply(this, a);
    };
  }
})()`;

const failed = [];
const check = (ok, what) => { if (!ok) failed.push(what); };
const browser = await Browser.launch();
const servers = [];

async function open(url, { probe = false } = {}) {
  const page = await browser.newPage(phone);
  if (probe) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kDrawProbe });
  await page.navigate(url + 'index.html?seed=3');
  return page;
}

// Polls until the menu is up, noting whether the cover ever came off before it.
async function waitForMenu(page, what) {
  const deadline = Date.now() + 120000;
  let uncoveredEarly = false, texts = new Set();
  for (;;) {
    const s = await page.evaluate(`window.flume && ({ menu: !!flume.times.menu, error: flume.error || null,
      done: document.getElementById('loading').classList.contains('done'),
      text: document.getElementById('loading-text').textContent })`).catch(() => null);  // between pages
    if (!s) {
      await new Promise((r) => setTimeout(r, 50));
      continue;
    }
    if (s.error) throw new Error(`${what}: the page reported ${s.error}`);
    if (s.menu) return { uncoveredEarly, texts };
    if (s.done) uncoveredEarly = true;
    texts.add(s.text);
    if (Date.now() > deadline) throw new Error(`${what}: no menu within 120 s`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function shot(page, name) {
  writeFileSync(join(out, name), await page.screenshot());
}

try {
  // A fresh visit, then the same profile with the server gone.
  const live = await serve(site);
  servers.push(live);
  const page = await open(live.url, { probe: true });
  const before = await waitForMenu(page, 'first visit');
  check(!before.uncoveredEarly, 'the loading cover came off before the menu was up (two loading screens)');
  check([...before.texts].every((t) => /^Loading\.{0,3}$/.test(t)), `loading texts other than "Loading": ${[...before.texts]}`);
  const fetched = await page.evaluate('flume.levelsFetched.slice()');
  check(JSON.stringify(fetched.slice(0, 2).sort()) === '[1,2]', `levels before the menu: ${JSON.stringify(fetched)}`);
  check(!live.requests().slice(0, live.requests().indexOf('/levels/Stage2.json')).includes('/levels/levels.json'),
        'the level pack was downloaded before the menu');
  await new Promise((r) => setTimeout(r, 1500));  // a few menu frames
  await shot(page, 'menu-360x640-dpr2.6.png');
  const draws = await page.evaluate(`({ canvas: [...drawProbe.canvas], offscreen: [...drawProbe.offscreen],
    size: document.getElementById('canvas').width + 'x' + document.getElementById('canvas').height })`);
  console.log(`canvas ${draws.size}; draws into the canvas at ${draws.canvas}; offscreen at ${draws.offscreen}`);
  // (SDL may round the drawable's height one pixel apart from the canvas element's.)
  const [cw, ch] = draws.size.split('x').map(Number);
  check(draws.canvas.some((v) => { const [w, h] = v.split('x').map(Number); return w === cw && Math.abs(h - ch) <= 1; }),
        `no draws (the UI) into the canvas at its full size ${draws.size}: ${draws.canvas}`);
  check(draws.offscreen.some((s) => Number(s.split('x')[0]) < Number(draws.size.split('x')[0])),
        `the 3D was not drawn smaller than the canvas at 2.6 pixels a point: ${draws.offscreen}`);

  await page.waitFor(`navigator.serviceWorker.controller || (navigator.serviceWorker.ready.then(() => true))`,
                     'no service worker took charge', 60);
  await page.waitFor(`caches.keys().then((k) => k.some((n) => n.startsWith('flumerush-')))`, 'the site was not cached', 60);
  live.server.close();
  live.server.closeAllConnections();
  await page.navigate(page.url);
  await waitForMenu(page, 'a reload with the server gone');
  await shot(page, 'menu-offline.png');
  console.log('offline reload reached the menu');
  await browser.send('Target.closeTarget', { targetId: page.targetId });

  // Damaged downloads, each on its own copy of the site.
  const index = JSON.parse(readFileSync(join(site, 'flumerush-files.json'), 'utf8'));
  const clip = index.data.files.find((f) => f[0].startsWith('Audio/SFX/Hit.'));
  const cases = [
    { name: 'missing', error: 'missing', spoil: (dir) => rmSync(join(dir, 'flumerush.data')) },
    { name: 'truncated', error: 'damaged', spoil: (dir) => truncateSync(join(dir, 'flumerush.data'), index.data.size >> 1) },
    { name: 'a clip that does not decode', error: 'sound', spoil: (dir) => {
      const data = readFileSync(join(dir, 'flumerush.data'));
      data.fill(0x5a, clip[1], clip[2]);
      writeFileSync(join(dir, 'flumerush.data'), data);
    } },
    { name: 'missing code', error: 'missing', spoil: (dir) => rmSync(join(dir, 'flumerush.wasm')) },
  ];
  for (const c of cases) {
    const dir = join(out, 'site-' + c.name.replace(/\W+/g, '-'));
    rmSync(dir, { recursive: true, force: true });
    cpSync(site, dir, { recursive: true });
    for (const f of ['flumerush.data.gz', 'flumerush.wasm.gz']) rmSync(join(dir, f));  // the spoiled copy is what is sent
    c.spoil(dir);
    const s = await serve(dir);
    servers.push(s);
    const p = await open(s.url);
    let error = null;
    for (const deadline = Date.now() + 120000; !error && Date.now() < deadline;) {
      error = await p.evaluate('window.flume && flume.error').catch(() => null);
      if (!error) await new Promise((r) => setTimeout(r, 100));
    }
    const shown = await p.evaluate(`({ text: document.getElementById('message-text').textContent,
      retry: !document.getElementById('retry').hidden && !document.getElementById('message').hidden })`);
    console.log(`${c.name}: ${error}: "${shown.text}"`);
    check(error === c.error, `${c.name}: the page reported ${error}, not ${c.error}`);
    check(shown.retry && shown.text.length > 20 && !/\b(wasm|data|HTTP|undefined|Error)\b/.test(shown.text),
          `${c.name}: no plain message with Retry: "${shown.text}"`);
    await shot(p, `message-${c.name.replace(/\W+/g, '-')}.png`);
    if (c.name === 'truncated') {  // mended on the server, Retry starts the game
      cpSync(join(site, 'flumerush.data'), join(dir, 'flumerush.data'));
      await p.evaluate(`document.getElementById('retry').click()`);
      await new Promise((r) => setTimeout(r, 500));
      await waitForMenu(p, 'Retry after the file was mended');
      console.log('Retry after the file was mended reached the menu');
    }
    await browser.send('Target.closeTarget', { targetId: p.targetId });
    s.server.close();
    s.server.closeAllConnections();
  }
} catch (e) {
  failed.push(e.message);
} finally {
  await browser.close();
  for (const s of servers) s.server.close();
}
if (failed.length) {
  console.error('loading test FAILED:\n- ' + failed.join('\n- ') + `\n(see ${out})`);
  process.exit(1);
}
console.log('loading test passed');
