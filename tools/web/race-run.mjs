// Shared by the browser test and the figures: one seeded autoplay race on the
// desktop build and one through the page in headless Chromium.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';

export const kFixedDt = '0.0166667';

/// The desktop build's report lines for the seed, one per session: every session
/// plays one race on the save the sessions before it left (same window size).
export function nativeRaces({ native, resources, seed, out, sessions = 1, window = '360x640' }) {
  if (!native || !existsSync(native))
    throw new Error(`the desktop build ${native} is missing: build the release preset first (it is the reference)`);
  const dir = join(out, 'native');
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  const lines = [];
  const started = process.hrtime.bigint();
  for (let i = 0; i < sessions; ++i) {
    const report = join(dir, `report${i + 1}.jsonl`);
    execFileSync(native, ['--headless', '--window', window, '--autoplay', '--races', '1', '--seed', String(seed),
      '--fixed-dt', kFixedDt, '--resources', resources, '--data-dir', join(dir, 'data'), '--report', report],
    { stdio: ['ignore', 'ignore', 'inherit'], timeout: 600000 });
    lines.push(readFileSync(report, 'utf8').trim().split('\n').pop());
  }
  return { lines, seconds: Number(process.hrtime.bigint() - started) / 1e9 };
}

/// Opens the page with the flags; resolves once the game's runtime is up.
export async function openGame(browser, url, flags, { width = 360, height = 640, scale = 1 } = {}) {
  const page = await browser.newPage({ width, height, scale });
  const query = Object.entries(flags).map(([k, v]) => (v === true ? k : `${k}=${encodeURIComponent(v)}`)).join('&');
  const started = Date.now();
  await page.navigate(`${url}index.html?${query}`);
  await page.waitFor('window.flume && window.flume.times.ready', 'the game did not start', 120);
  page.readyMs = await page.evaluate('flume.times.ready - flume.times.start');
  page.openedMs = Date.now() - started;
  return page;
}

/// Resolves once the run is over and its last save is in the browser's storage.
export async function waitForSavedFinish(page, seconds = 60) {
  await page.waitFor('flume.finished && !(Module.flumeSaveSync && Module.flumeSaveSync.running)',
    'the game did not finish and save', seconds);
}

export function fileExists(path) {
  return `(() => { try { return FS.analyzePath(${JSON.stringify(path)}).exists; } catch (e) { return false; } })()`;
}
