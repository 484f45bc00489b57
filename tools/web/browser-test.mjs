// The browser test: the page served over loopback in headless Chromium, the
// autopilot plays one seeded race through the real screens; its report line
// must equal the desktop build's for the same seed, and a screenshot taken
// mid-race must show a drawn scene with the HUD on it.
// node tools/web/browser-test.mjs --site DIR --native FLUMERUSH --resources DIR --seed N --out DIR
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';
import { raceFrameProblems } from './frame-checks.mjs';
import { decodePng } from './png.mjs';
import { fileExists, kFixedDt, nativeRace, openGame } from './race-run.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site'), out = option('--out', 'browser-test'), seed = option('--seed', '3');
mkdirSync(out, { recursive: true });

const reference = nativeRace({ native: option('--native'), resources: option('--resources'), seed, out });
console.log(`desktop race: ${reference.line}`);

const { server, url } = await serve(site);
const browser = await Browser.launch();
let failed = [];
let page;
try {
  page = await openGame(browser, url, { autoplay: true, races: 1, seed, 'fixed-dt': kFixedDt, report: '-', 'screenshot-dir': '/shots' });
  console.log(`page ready in ${page.readyMs.toFixed(0)} ms`);
  // The game's own mid-race shot marks the moment: the race is on, so is its HUD.
  await page.waitFor(fileExists('/shots/race1-middle.png'), 'the race did not reach its middle', 600);
  const shot = await page.screenshot();
  writeFileSync(join(out, 'browser-race.png'), shot);
  failed = failed.concat(raceFrameProblems(decodePng(shot)).map((p) => `mid-race screenshot: ${p}`));
  const line = await page.waitFor('flume.reports[0]', 'no race report from the page', 600);
  console.log(`browser race: ${line}`);
  if (line !== reference.line) failed.push(`the browser's report differs from the desktop's:\n  browser ${line}\n  desktop ${reference.line}`);
} catch (e) {
  failed.push(e.message);
} finally {
  if (failed.length && page) writeFileSync(join(out, 'page-log.txt'), (await page.evaluate('flume.log.join("\\n")').catch(() => '')) + '\n' + page.console.join('\n'));
  await browser.close();
  server.close();
}
if (failed.length) {
  console.error('browser test FAILED:\n- ' + failed.join('\n- ') + `\n(see ${out})`);
  process.exit(1);
}
console.log('browser test passed');
