// The browser build's figures, all in one run on the same cores:
//  - what a phone downloads: each site file raw and gzipped;
//  - page load over loopback: navigation start to the game's runtime ready and
//    to its first main-menu frame (median of N loads);
//  - frame time of one seeded autoplay race: the desktop build (software GL,
//    headless, as fast as it goes) against headless Chromium (SwiftShader WebGL),
//    whose frames are paced by the browser, so both the work per frame and the
//    interval between frames are given.
//   taskset -c 11-14 node bench/web-figures.mjs [--site build/web/site] [--native build/release/flumerush] [--loads 5]
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../tools/web/cdp.mjs';
import { fileExists, kFixedDt, openGame } from '../tools/web/race-run.mjs';
import { serve } from '../tools/web/serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site', 'build/web/site'), native = option('--native', 'build/release/flumerush');
const loads = Number(option('--loads', 5));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

console.log('download (raw / gzipped):');
let raw = 0, packed = 0;
for (const f of readdirSync(site).filter((f) => !f.endsWith('.gz')).sort()) {
  const size = statSync(join(site, f)).size;
  let gz = size;
  try { gz = statSync(join(site, f + '.gz')).size; } catch { /* sent as is */ }
  raw += size; packed += gz;
  console.log(`  ${f.padEnd(22)} ${mb(size).padStart(10)} / ${mb(gz).padStart(10)}`);
}
console.log(`  ${'total'.padEnd(22)} ${mb(raw).padStart(10)} / ${mb(packed).padStart(10)}`);

// Desktop: one race on the virtual clock, frames counted from the final shot's name.
const dir = mkdtempSync(join(tmpdir(), 'flume-figures-'));
const t0 = process.hrtime.bigint();
execFileSync(native, ['--headless', '--window', '360x640', '--autoplay', '--races', '1', '--seed', '3', '--fixed-dt', kFixedDt,
  '--data-dir', join(dir, 'data'), '--report', join(dir, 'r.jsonl'), '--screenshot-dir', join(dir, 'shots')], { stdio: 'ignore' });
const nativeSeconds = Number(process.hrtime.bigint() - t0) / 1e9;
const lastShot = readdirSync(join(dir, 'shots')).find((f) => /^frame-\d+\.png$/.test(f));
const nativeFrames = lastShot ? Number(/\d+/.exec(lastShot)[0]) : NaN;
rmSync(dir, { recursive: true, force: true });

// Desktop boot to its first main-menu frame on the real clock (the same shot marks it).
const nativeMenu = [];
for (let i = 0; i < loads; ++i) {
  const boot = mkdtempSync(join(tmpdir(), 'flume-boot-'));
  const started = Date.now();
  const child = spawn(native, ['--headless', '--window', '360x640', '--seed', '3', '--data-dir', join(boot, 'data'),
    '--screenshot-dir', join(boot, 'shots')], { stdio: 'ignore' });
  while (!existsSync(join(boot, 'shots', 'screen01-MENU.png')) && Date.now() - started < 60000)
    await new Promise((r) => setTimeout(r, 5));
  nativeMenu.push(Date.now() - started);
  child.kill('SIGKILL');
  await new Promise((r) => child.once('exit', r));
  rmSync(boot, { recursive: true, force: true });
}

const { server, url, bytesSent } = await serve(site);
const browser = await Browser.launch();
try {
  const ready = [], menu = [];
  for (let i = 0; i < loads; ++i) {
    const page = await openGame(browser, url, { seed: 3, 'screenshot-dir': '/shots' });
    ready.push(page.readyMs);
    // The menu's first frame writes its screen-change shot; the page looks after every frame.
    menu.push(await page.evaluate(`new Promise((resolve) => {
      const look = () => (${fileExists('/shots/screen01-MENU.png')} ? resolve(performance.now() - flume.times.start)
                                                                    : requestAnimationFrame(look));
      look();
    })`));
    await browser.send('Target.closeTarget', { targetId: page.targetId });
  }
  console.log(`page load over loopback (median of ${loads}): runtime ready ${median(ready).toFixed(0)} ms, ` +
              `first main-menu frame ${median(menu).toFixed(0)} ms; ${mb(bytesSent() / loads)} sent per load; ` +
              `desktop start to its first main-menu frame ${median(nativeMenu).toFixed(0)} ms`);

  const page = await openGame(browser, url, { autoplay: true, races: 1, seed: 3, 'fixed-dt': kFixedDt, report: '-' });
  await page.waitFor('flume.finished', 'the race did not finish', 900);
  const frames = await page.evaluate('flume.frames');
  const work = frames.slice(10).map((f) => f[1]);
  const gaps = frames.slice(11).map((f, i) => f[0] - frames[i + 10][0]);
  console.log(`race frames: desktop ${nativeFrames} frames in ${nativeSeconds.toFixed(2)} s = ` +
              `${((nativeSeconds * 1000) / nativeFrames).toFixed(2)} ms/frame (whole run, boot included)`);
  console.log(`             browser ${frames.length} frames: work median ${median(work).toFixed(2)} ms, ` +
              `p95 ${pct(work, 0.95).toFixed(2)} ms; interval median ${median(gaps).toFixed(2)} ms, p95 ${pct(gaps, 0.95).toFixed(2)} ms`);
} finally {
  await browser.close();
  server.close();
}
