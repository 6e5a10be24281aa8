// Headless Chromium for the page's tests and benchmarks, through puppeteer-core: the chromium
// on PATH (or $CHROMIUM), a fresh profile, nothing that would reach out to the network. As root
// Chromium needs --no-sandbox; for everyone else the sandbox stays.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  return null;
}

// Resolves to { browser, close } or to null (with the reason printed) when Chromium cannot
// start here; the callers then skip (exit status 77).
export async function startBrowser() {
  const executablePath = chromiumPath();
  if (!executablePath) {
    console.log('skipped: no chromium on PATH (scripts/setup.sh: WEB_TEST_PACKAGES)');
    return null;
  }
  const profile = mkdtempSync(join(tmpdir(), 'sternensturm-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  try {
    const browser = await puppeteer.launch({ executablePath, headless: true, args,
      protocolTimeout: 600000 });
    return {
      browser,
      close: async () => {
        await browser.close();
        rmSync(profile, { recursive: true, force: true });
      },
    };
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    console.log(`skipped: chromium cannot start here: ${String(error.message).split('\n')[0]}`);
    return null;
  }
}
