// A person's session with scripted touches, through the devtools protocol:
// menu -> tap PLAY -> race (hold to speed up, drag to steer) -> result ->
// tap CONTINUE -> menu -> Escape (the back key) -> leave dialog, then the phone
// is turned and back, on a 360x640 phone and on a 1080x2340 one (pixel ratio 3). Buttons are found on a screenshot by their colour, as a finger
// would find them; screenshots of every stop are left in --out.
// node tools/web/touch-session.mjs --site DIR [--out DIR] [--phones 360x640@2.6,412x915@2.6]
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';
import { raceFrameProblems } from './frame-checks.mjs';
import { decodePng } from './png.mjs';
import { fileExists, openGame } from './race-run.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site', 'build/web/site'), out = option('--out', 'build/web/touch-session');
mkdirSync(out, { recursive: true });

const kPlay = [255, 159, 28];      // the menu's orange PLAY
const kContinue = [255, 201, 60];  // the result's yellow CONTINUE

/// The centre (CSS pixels) of the wide button of `colour` in the screen's lower
/// part, or null: the rows where that colour spans over 40% of the width (the
/// slide's rings share some of its shades, but never that widely).
function findButton(png, colour, scale) {
  const { width, height, rgba } = decodePng(png);
  let minX = width, maxX = -1, minY = height, maxY = -1;
  for (let y = Math.floor(height * 0.6); y < height; ++y) {
    let count = 0, rowMin = width, rowMax = -1;
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (Math.abs(rgba[i] - colour[0]) + Math.abs(rgba[i + 1] - colour[1]) + Math.abs(rgba[i + 2] - colour[2]) > 24) continue;
      ++count;
      rowMin = Math.min(rowMin, x);
      rowMax = Math.max(rowMax, x);
    }
    if (count < width * 0.4) continue;
    minX = Math.min(minX, rowMin); maxX = Math.max(maxX, rowMax); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
  }
  if (maxY - minY < 10 * scale) return null;
  return [(minX + maxX) / 2 / scale, (minY + maxY) / 2 / scale];
}

async function session(browser, url, { name, width, height, scale }) {
  const page = await openGame(browser, url, { seed: 3, 'screenshot-dir': '/shots' }, { width, height, scale });
  const shot = async (label) => {
    const png = await page.screenshot();
    writeFileSync(join(out, `${name}-${label}.png`), png);
    return png;
  };
  // Taps the button of `colour` until `condition` holds (a person taps again when
  // a screen is still settling and the first tap is not taken).
  const tapUntil = async (colour, what, condition) => {
    const deadline = Date.now() + 60000;
    for (;;) {
      const spot = findButton(await page.screenshot(), colour, scale);
      if (spot) {
        await page.touch([spot]);
        const until = Date.now() + 3000;
        while (Date.now() < until) {
          if (await page.evaluate(condition)) return;
          await new Promise((r) => setTimeout(r, 100));
        }
      }
      if (Date.now() > deadline) throw new Error(`${name}: ${what} ${spot ? 'did nothing' : 'is not on the screen'}`);
      await new Promise((r) => setTimeout(r, 250));
    }
  };
  await page.waitFor(fileExists('/shots/screen01-MENU.png'), `${name}: no menu`, 60);
  await shot('1-menu');
  await tapUntil(kPlay, 'PLAY', fileExists('/shots/screen02-COUNTDOWN.png'));
  await page.waitFor(fileExists('/shots/screen03-INGAME.png'), `${name}: the race did not start after the countdown`, 60);
  // Race: hold and sweep the finger left and right until the result screen shows.
  const resultShown = `(() => { try { return FS.readdir('/shots').some((f) => /^screen04-(WIN|LOSE|FAIL)/.test(f)); } catch (e) { return false; } })()`;
  const deadline = Date.now() + 300000;
  let raceShot = null;
  for (let sweep = 0; !(await page.evaluate(resultShown)); ++sweep) {
    if (Date.now() > deadline) throw new Error(`${name}: no result screen after racing`);
    const cx = width / 2, cy = height * 0.7, dx = width * 0.15 * (sweep % 2 ? -1 : 1);
    const points = [[cx, cy]];
    for (let i = 1; i <= 20; ++i) points.push([cx + (dx * i) / 20, cy]);
    for (let i = 19; i >= 0; --i) points.push([cx + (dx * i) / 20, cy]);
    await page.touch(points, { stepMs: 30 });
    if (sweep === 3) raceShot = await shot('2-race');
  }
  if (raceShot) {
    const problems = raceFrameProblems(decodePng(raceShot));
    if (problems.length) throw new Error(`${name}: race screenshot: ${problems.join('; ')}`);
  }
  await new Promise((r) => setTimeout(r, 1500));  // the board's entrance
  await shot('3-result');
  await tapUntil(kContinue, 'CONTINUE', fileExists('/shots/screen05-MENU.png'));
  await new Promise((r) => setTimeout(r, 1000));
  await shot('4-menu-again');
  // The browser's Escape is the phone's back key: on the menu it asks whether to leave.
  const key = (type) => page.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await key('keyDown');
  await key('keyUp');
  await page.waitFor(fileExists('/shots/screen06-LEAVE.png'), `${name}: Escape did not open the leave dialog`, 30);
  await new Promise((r) => setTimeout(r, 800));
  await shot('5-back-key');
  // Turning the phone: the canvas follows the viewport at the phone's pixel ratio.
  await page.send('Emulation.setDeviceMetricsOverride', { width: height, height: width, deviceScaleFactor: scale, mobile: true });
  // Within a CSS pixel: the canvas's CSS width may be fractional (a portrait column).
  const fits = `(() => { const c = document.getElementById('canvas'), r = window.devicePixelRatio;
    const box = c.getBoundingClientRect();
    return Math.abs(box.height - innerHeight) < 1 && Math.abs(c.width - box.width * r) <= r &&
           Math.abs(c.height - box.height * r) <= r; })()`;
  await page.waitFor(fits, `${name}: the canvas did not follow the turned viewport`, 30);
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page.waitFor(fits, `${name}: the canvas did not follow the viewport turned back`, 30);
  const shots = await page.evaluate("FS.readdir('/shots').filter((f) => f.startsWith('screen')).join(' ')");
  console.log(`${name}: ${shots}`);
  await browser.send('Target.closeTarget', { targetId: page.targetId }).catch(() => {});
}

// Each phone is a fresh browser: its own storage, so both start on a new save.
const { server, url } = await serve(site);
let status = 0;
// --phones: points wide x high @ pixels a point, comma-separated.
const phones = option('--phones') ? option('--phones').split(',').map((p) => {
  const [, width, height, scale] = /^(\d+)x(\d+)@([\d.]+)$/.exec(p).map(Number);
  return { name: `phone-${width}x${height}-dpr${scale}`, width, height, scale };
}) : [{ name: 'phone-360x640', width: 360, height: 640, scale: 1 }, { name: 'phone-1080x2340', width: 360, height: 780, scale: 3 }];
for (const phone of phones) {
  const browser = await Browser.launch({ width: phone.width, height: phone.height });
  try {
    await session(browser, url, phone);
  } catch (e) {
    console.error('touch session FAILED: ' + e.message);
    status = 1;
  } finally {
    await browser.close();
  }
}
server.close();
if (!status) console.log(`touch session passed; screenshots in ${out}`);
process.exit(status);
