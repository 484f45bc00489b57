// The browser test: the page served over loopback in headless Chromium, the
// autopilot plays one seeded race through the real screens; its report line
// must equal the desktop build's for the same seed, and a screenshot taken
// mid-race must show a drawn scene with the HUD on it. The page is then
// loaded again and races once more: that report must equal the desktop's
// second session on the same save (the win moved the player to level 2), so
// the save survived the reload. Every sound must load: the browser's mixer
// decodes what the desktop's does (the music is Ogg Vorbis).
// node tools/web/browser-test.mjs --site DIR --native FLUMERUSH --resources DIR --seed N --out DIR
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';
import { raceFrameProblems } from './frame-checks.mjs';
import { decodePng } from './png.mjs';
import { fileExists, kFixedDt, nativeRaces, openGame, waitForSavedFinish } from './race-run.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site'), out = option('--out', 'browser-test'), seed = option('--seed', '3');
mkdirSync(out, { recursive: true });

const reference = nativeRaces({ native: option('--native'), resources: option('--resources'), seed, out, sessions: 2 });
reference.lines.forEach((line, i) => console.log(`desktop session ${i + 1}: ${line}`));

const flags = { autoplay: true, races: 1, seed, 'fixed-dt': kFixedDt, report: '-', 'screenshot-dir': '/shots' };
const { server, url } = await serve(site);
const browser = await Browser.launch();
const failed = [];
let page;
const compare = (what, line, expected) => {
  console.log(`browser ${what}: ${line}`);
  if (line !== expected) failed.push(`the browser's ${what} differs from the desktop's:\n  browser ${line}\n  desktop ${expected}`);
};
try {
  page = await openGame(browser, url, flags);
  console.log(`page ready in ${page.readyMs.toFixed(0)} ms`);
  // The game's own mid-race shot marks the moment: the race is on, so is its HUD.
  await page.waitFor(fileExists('/shots/race1-middle.png'), 'the race did not reach its middle', 600);
  const shot = await page.screenshot();
  writeFileSync(join(out, 'browser-race.png'), shot);
  failed.push(...raceFrameProblems(decodePng(shot)).map((p) => `mid-race screenshot: ${p}`));
  compare('session 1', await page.waitFor('flume.reports[0]', 'no race report from the page', 600), reference.lines[0]);
  await waitForSavedFinish(page);
  const unloaded = (await page.evaluate('flume.log.join("\\n")')).split('\n').filter((l) => l.includes('Cannot load audio clip'));
  if (unloaded.length) failed.push('sounds the browser cannot load:\n  ' + unloaded.join('\n  '));

  await page.navigate(page.url);  // a reload: same origin, same browser storage
  await page.waitFor('window.flume && window.flume.times.ready', 'the reloaded game did not start', 120);
  compare('session 2 (after a reload)', await page.waitFor('flume.reports[0]', 'no report after the reload', 600), reference.lines[1]);
} catch (e) {
  failed.push(e.message);
} finally {
  if (failed.length && page) {
    const log = await page.evaluate('flume.log.join("\\n")').catch(() => '');
    writeFileSync(join(out, 'page-log.txt'), log + '\n' + page.console.join('\n'));
  }
  await browser.close();
  server.close();
}
if (failed.length) {
  console.error('browser test FAILED:\n- ' + failed.join('\n- ') + `\n(see ${out})`);
  process.exit(1);
}
console.log('browser test passed');
