// The page as a phone meets it, in headless Chromium with touch emulation, a
// 412x915 screen at pixel ratio 2.6 and a notch (safe-area insets):
// - the name typed the way an on-screen keyboard types (insertText, a
//   composition) and with fast key presses, read back after a reload; an
//   emptied name goes back to the one before;
// - the notch keeps every laid-out control and label of the menu and the race
//   HUD inside the safe area, and the safe area follows the insets live;
// - the browser's back button pauses a race and the page stays;
// - navigator.vibrate is called on knock-offs with the vibration switch on, and
//   not with it off;
// - a second tab waits while the first plays, so it cannot overwrite its save,
//   and starts on the first tab's save once that closes.
// The layout is read through the game's debug query (Module._flume_debug_layout).
// node tools/web/phone-test.mjs --site DIR [--out DIR]
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';
import { fileExists, kFixedDt } from './race-run.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site', 'build/web/site'), out = option('--out', 'build/web/phone-test');
mkdirSync(out, { recursive: true });

const kPhone = { width: 412, height: 915, scale: 2.6 };
const kNotch = { top: 48, bottom: 34, left: 0, right: 0 };  // CSS pixels
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const failed = [];
const check = (ok, what) => { if (!ok) failed.push(what); console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); };

async function openPhone(browser, url, query, insets = kNotch, phone = kPhone) {
  const page = await browser.newPage(phone);
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.navigate(`${url}index.html?${query}`);
  return page;
}
const ready = (page) => page.waitFor('window.flume && window.flume.times.ready', 'the game did not start', 120);
const layout = async (page) => JSON.parse(await page.evaluate('UTF8ToString(Module._flume_debug_layout())'));
const item = (lay, name) => lay.items.find((i) => i.name === name);
const kSave = '/save/prefs.json';
const savedRecord = async (page) => JSON.parse(await page.evaluate(`JSON.parse(FS.readFile('${kSave}', { encoding: 'utf8' }))._data.string`));
const stored = () => `!(Module.flumeSaveSync && Module.flumeSaveSync.running)`;

/// A tap on the laid-out item `name` (canvas pixels to CSS pixels).
async function tapItem(page, name) {
  const lay = await layout(page);
  const it = item(lay, name);
  if (!it) throw new Error(`${name} is not on the screen`);
  const box = JSON.parse(await page.evaluate(
    'JSON.stringify((() => { const b = canvas.getBoundingClientRect(); return [b.left, b.top, b.width / canvas.width]; })())'));
  await page.touch([[box[0] + ((it.rect[0] + it.rect[2]) / 2) * box[2], box[1] + ((it.rect[1] + it.rect[3]) / 2) * box[2]]]);
}
const key = async (page, keyName, keyCode, text) => {
  const down = { type: text ? 'keyDown' : 'rawKeyDown', key: keyName, windowsVirtualKeyCode: keyCode };
  if (text) down.text = text;
  await page.send('Input.dispatchKeyEvent', down);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: keyName, windowsVirtualKeyCode: keyCode });
};
const backspace = (page) => key(page, 'Backspace', 8);
const shown = (page) => page.evaluate('document.activeElement && document.activeElement.id');
/// Every control and label not meant to reach the edges lies inside the safe area.
function outsideSafeArea(lay) {
  const [l, t, r, b] = lay.safeArea, [w, h] = lay.screen;
  return lay.items.filter((i) => !i.free && (i.rect[0] < l - 1 || i.rect[1] < t - 1 || i.rect[2] > w - r + 1 || i.rect[3] > h - b + 1))
    .map((i) => `${i.name} [${i.rect.map(Math.round)}]`);
}
async function menuNameShown(page) {
  return (item(await layout(page), 'Text') || {}).text;
}
/// The name field's label once it shows `name` (a software-drawn frame at this size can take a while), or what it shows.
async function nameShown(page, name) {
  for (const until = Date.now() + 10000; Date.now() < until; await pause(100))
    if (await menuNameShown(page) === name) return name;
  return menuNameShown(page);
}

const { server, url } = await serve(site);
const browser = await Browser.launch({ width: kPhone.width, height: kPhone.height });
let page;
try {
  // --- name, notch, back button: a person's session ---
  page = await openPhone(browser, url, 'seed=3&screenshot-dir=/shots');
  await ready(page);
  await page.waitFor(fileExists('/shots/screen01-MENU.png'), 'no menu', 60);
  await pause(500);
  let lay = await layout(page);
  const dpr = lay.screen[0] / kPhone.width;
  check(Math.abs(lay.safeArea[1] - kNotch.top * dpr) < 2 && Math.abs(lay.safeArea[3] - kNotch.bottom * dpr) < 2,
    `the notch is the game's safe area (${lay.safeArea.map(Math.round)} for ${kNotch.top}/${kNotch.bottom} CSS px)`);
  check(outsideSafeArea(lay).length === 0, `the menu keeps inside the safe area ${outsideSafeArea(lay).join(', ')}`);
  writeFileSync(join(out, 'menu.png'), await page.screenshot());

  await tapItem(page, 'NameField');
  await page.waitFor(`document.activeElement && document.activeElement.id === 'text-entry'`, 'tapping the name did not focus the text entry', 10);
  for (let i = 0; i < 6; ++i) await backspace(page);  // as fast as the protocol sends them
  await page.send('Input.imeSetComposition', { text: 'Zo', selectionStart: 2, selectionEnd: 2 });
  await page.send('Input.insertText', { text: 'Zoë' });  // the keyboard commits the word
  for (const c of 'Kay') await key(page, c, c.toUpperCase().charCodeAt(0), c);
  const typed = await nameShown(page, 'ZoëKay');
  check(typed === 'ZoëKay', `typed through the keyboard's insertText and fast keys: "${typed}"`);
  await key(page, 'Enter', 13, '\r');
  await pause(300);
  check(await shown(page) !== 'text-entry', 'Enter ends the edit');
  await page.waitFor(stored(), 'the name was not stored', 10);
  writeFileSync(join(out, 'name.png'), await page.screenshot());

  // Emptied: the name before comes back, on the screen and in the save.
  await tapItem(page, 'NameField');
  await page.waitFor(`document.activeElement && document.activeElement.id === 'text-entry'`, 'no text entry the second time', 10);
  for (let i = 0; i < 9; ++i) await backspace(page);
  const emptied = await nameShown(page, '');
  await page.evaluate('document.activeElement.blur()');  // the keyboard closed
  const reverted = await nameShown(page, 'ZoëKay');
  check(emptied === '' && reverted === 'ZoëKay', `an emptied name ("${emptied}") shows the one before: "${reverted}"`);
  await page.waitFor(stored(), 'the name was not stored', 10);
  check((await savedRecord(page)).name === 'ZoëKay', 'the save keeps the name before, not a stray letter');

  await page.navigate(page.url);
  await ready(page);
  await page.waitFor(fileExists('/shots/screen01-MENU.png'), 'no menu after the reload', 60);
  const reloaded = await nameShown(page, 'ZoëKay');
  check(reloaded === 'ZoëKay', `the name survives a reload: "${reloaded}"`);

  // The race HUD under the notch, then the back button.
  await tapItem(page, 'PlayButton');
  await page.waitFor(fileExists('/shots/screen03-INGAME.png'), 'the race did not start', 60);
  await page.touch([[206, 600], [220, 600], [200, 600]], { stepMs: 40 });  // a gesture arms the back button
  lay = await layout(page);
  check(item(lay, 'PauseButton') && outsideSafeArea(lay).length === 0,
    `the race HUD keeps inside the safe area ${outsideSafeArea(lay).join(', ')}`);
  const pauseTop = item(lay, 'PauseButton').rect[1];
  writeFileSync(join(out, 'race.png'), await page.screenshot());
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
  await pause(600);
  lay = await layout(page);
  check(lay.safeArea.every((v) => v === 0) && item(lay, 'PauseButton').rect[1] < pauseTop - kNotch.top,
    `the safe area follows the insets live (pause button top ${Math.round(pauseTop)} -> ${Math.round(item(lay, 'PauseButton').rect[1])})`);
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets: kNotch });

  const { currentIndex, entries } = await page.send('Page.getNavigationHistory');
  check(currentIndex > 0 && entries[currentIndex].url === entries[currentIndex - 1].url, 'the game keeps a history entry for the back button');
  await page.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
  await pause(800);
  lay = await layout(page);
  check(Boolean(item(lay, 'ResumeButton')), 'the back button pauses the race');
  check(await page.evaluate('Boolean(window.flume && flume.times.ready && !flume.finished)'), 'the page stays after back');
  writeFileSync(join(out, 'paused-by-back.png'), await page.screenshot());
  await tapItem(page, 'ResumeButton');
  await pause(300);
  check(await page.evaluate('history.state && history.state.flumeBack === true'), 'the next touch arms the back button again');

  // --- a second tab: waits, never writes, then starts on the first tab's save ---
  const second = await openPhone(browser, url, 'seed=3');
  await second.waitFor('window.flumePhone && flumePhone.waiting', 'the second tab did not wait', 30);
  const message = await second.evaluate("document.getElementById('message').textContent");
  check(message.startsWith('The game is open in another tab'), `the second tab says so: "${message}"`);
  writeFileSync(join(out, 'second-tab.png'), await second.screenshot());
  check(!(await second.evaluate('Boolean(window.flume && flume.times.ready)')), 'the second tab does not start the game');
  await browser.send('Target.closeTarget', { targetId: page.targetId });
  page = second;
  await second.waitFor('window.flume && window.flume.times.ready', 'the second tab did not start after the first closed', 120);
  await second.waitFor(fileExists(kSave), 'no save in the second tab', 30);
  check((await savedRecord(second)).name === 'ZoëKay', 'the second tab starts on the first tab\'s save');
  await browser.send('Target.closeTarget', { targetId: second.targetId });
  page = null;

  // --- vibration: the autopilot's race knocks bots off ---
  const vibrations = 'window.__pulses = []; navigator.vibrate = (p) => { window.__pulses.push(p); return true; }; true';
  const race = `autoplay&races=1&seed=3&fixed-dt=${kFixedDt}&report=-`;
  for (const on of [true, false]) {
    // A small phone: the autopilot's race is drawn in software here, every frame.
    page = await openPhone(browser, url, race, kNotch, { width: 360, height: 640, scale: 1 });
    // Ready first: a tab that opens while the one before is still closing waits and reloads.
    await ready(page);
    if (!on) {
      // The vibration switch off in the save, as the settings screen leaves it.
      const flip = `(() => { const p = JSON.parse(FS.readFile('${kSave}', { encoding: 'utf8' }));
        const record = JSON.parse(p._data.string); record.vibrate = false; p._data.string = JSON.stringify(record);
        FS.writeFile('${kSave}', JSON.stringify(p)); return new Promise((r) => FS.syncfs(false, r)); })()`;
      await page.evaluate(flip);
      await page.navigate(page.url);
      await ready(page);
    }
    await page.evaluate(vibrations);  // before the countdown ends: the menu waits for the autopilot's tap
    const line = await page.waitFor('window.flume && flume.reports[0]', 'no race report', 600);
    const { kills } = JSON.parse(line);
    const pulses = (await page.evaluate('window.__pulses')).filter((p) => p > 0);
    if (on) check(kills > 0 && pulses.length >= kills, `vibration on: ${pulses.length} pulses for ${kills} knock-offs`);
    else check(pulses.length === 0, `vibration off: no pulses (${pulses.length}) in a race with ${kills} knock-offs`);
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    page = null;
  }
} catch (e) {
  failed.push(e.stack || e.message);
} finally {
  if (failed.length && page) {
    const log = await page.evaluate('flume.log.join("\\n")').catch(() => '');
    writeFileSync(join(out, 'page-log.txt'), log + '\n' + page.console.join('\n'));
  }
  await browser.close();
  server.close();
}
if (failed.length) {
  console.error('phone test FAILED:\n- ' + failed.join('\n- ') + `\n(see ${out})`);
  process.exit(1);
}
console.log('phone test passed');
