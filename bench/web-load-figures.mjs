// How the page loads on a phone's connection, for one site or two side by side
// (a build and the one it is measured against, in the same run on the same cores):
//  - bytes sent before the menu is interactive, and page load to that menu, on a
//    fresh profile at 2.6 device pixels a point with 10 Mbit/s and 100 ms round
//    trips emulated (median of N loads);
//  - the second visit with the network off (the same profile);
//  - frame times of the race's first frames at 1 and 2.6 pixels a point.
// The menu counts as interactive on its first frame (the game's screen-change shot).
//   taskset -c 11-14 node bench/web-load-figures.mjs --site build/web/site [--base OTHER_SITE] [--loads 3]
import { Browser } from '../tools/web/cdp.mjs';
import { fileExists, kFixedDt } from '../tools/web/race-run.mjs';
import { serve } from '../tools/web/serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const sites = [['this build', option('--site', 'build/web/site')]];
if (option('--base')) sites.unshift(['base', option('--base')]);
const loads = Number(option('--loads', 3));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const phone = { width: 360, height: 640, mobile: true, touch: true };
const kMenuShot = '/shots/screen01-MENU.png';

async function throttle(page, offline = false) {
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline, latency: 100, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
}

// Navigation start to the menu's first frame, in the page's own clock; null when it never comes.
async function menuTime(page, seconds = 90) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const t = await page.evaluate(`(() => { try { return ${fileExists(kMenuShot)} ? performance.now() : 0; } catch (e) { return 0; } })()`)
      .catch(() => 0);
    if (t) return t;
    await new Promise((r) => setTimeout(r, 20));
  }
  return null;
}

// The sites take turns, load by load, so a busy machine weighs on both alike.
const servers = await Promise.all(sites.map(([, site]) => serve(site)));
const results = sites.map(() => ({ times: [], bytes: [], offline: null, frames: {} }));
for (let i = 0; i < loads; ++i) {
  for (let k = 0; k < sites.length; ++k) {
    const live = servers[k], r = results[k];
    const browser = await Browser.launch();  // a fresh profile each time
    try {
      const page = await browser.newPage({ ...phone, scale: 2.6 });
      await throttle(page);
      const before = live.bytesSent();
      await page.navigate(`${live.url}index.html?seed=3&screenshot-dir=/shots`);
      r.times.push(await menuTime(page));
      r.bytes.push(live.bytesSent() - before);
      if (i === 0) {  // the second visit, offline, once the site had time to settle in
        await new Promise((res) => setTimeout(res, 8000));
        await throttle(page, true);
        await page.navigate(page.url).catch(() => {});
        r.offline = await menuTime(page, 30);
      }
    } finally {
      await browser.close();
    }
  }
}
for (const scale of [1, 2.6]) {
  for (let k = 0; k < sites.length; ++k) {
    const browser = await Browser.launch();
    try {
      const page = await browser.newPage({ ...phone, scale });
      await page.navigate(`${servers[k].url}index.html?autoplay&races=1&seed=3&fixed-dt=${kFixedDt}`);
      await page.waitFor('window.flume && flume.frames.length > 400', 'the race did not run 400 frames', 600);
      results[k].frames[scale] = await page.evaluate('flume.frames.slice(100, 400)');
    } finally {
      await browser.close();
    }
  }
}
for (let k = 0; k < sites.length; ++k) {
  const [name, site] = sites[k], r = results[k];
  console.log(`${name} (${site}): bytes before the menu ${(median(r.bytes) / 1e6).toFixed(2)} MB; ` +
              `load to the menu at 10 Mbit/s, 100 ms, DPR 2.6: median ${median(r.times).toFixed(0)} ms ` +
              `(${r.times.map((t) => (t ? t.toFixed(0) : 'none')).join(', ')}); ` +
              `second visit offline: ${r.offline ? r.offline.toFixed(0) + ' ms to the menu' : 'no menu'}`);
  for (const scale of [1, 2.6]) {
    const frames = r.frames[scale];
    const work = frames.map((f) => f[1]);
    const gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
    console.log(`  frames at DPR ${scale} (frames 100-400): work median ${median(work).toFixed(1)} ms, p95 ${pct(work, 0.95).toFixed(1)} ms; ` +
                `interval median ${median(gaps).toFixed(1)} ms`);
  }
}
for (const live of servers) {
  live.server.close();
  live.server.closeAllConnections();
}
