// A static file server for the browser build's site folder, sending the
// gzipped copies to browsers that accept them (as a phone's download would be),
// with validators, so a browser (and the service worker's install) revalidates
// what it already holds instead of downloading it again.
// As a program: node tools/web/serve.mjs SITE_DIR [--host 0.0.0.0] [--port 8080]
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

function isFile(path) {
  try { return statSync(path).isFile(); } catch { return false; }
}

/// Serves `root`; resolves to { server, url, bytesSent(), requests() } once listening
/// (requests(): the paths asked for, in order).
export function serve(root, { host = '127.0.0.1', port = 0 } = {}) {
  let bytes = 0;
  const asked = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    asked.push(path);
    const file = normalize(join(root, path === '/' ? '/index.html' : path));
    if (!(file + sep).startsWith(normalize(root + sep)) || !isFile(file)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let send = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && isFile(file + '.gz')) {
      send = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    const stat = statSync(send);
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${send === file ? '' : '-gz'}"`;
    headers.Vary = 'Accept-Encoding';
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, { ETag: headers.ETag, 'Cache-Control': headers['Cache-Control'], Vary: headers.Vary });
      res.end();
      return;
    }
    headers['Content-Length'] = stat.size;
    bytes += stat.size;
    res.writeHead(200, headers);
    createReadStream(send).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({ server, url: `http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${address.port}/`, bytesSent: () => bytes, requests: () => asked.slice() });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
  const root = args.find((a, i) => !a.startsWith('--') && !['--host', '--port'].includes(args[i - 1]));
  if (!root || !isFile(join(root, 'index.html'))) {
    console.error('usage: node tools/web/serve.mjs SITE_DIR [--host 0.0.0.0] [--port 8080]  (SITE_DIR holds index.html)');
    process.exit(2);
  }
  const { url } = await serve(root, { host: option('--host', '127.0.0.1'), port: Number(option('--port', 8080)) });
  console.log(`serving ${root} at ${url}`);
}
