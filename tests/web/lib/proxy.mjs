// A counting proxy on loopback in front of hog-server: the browser opens the
// game at the proxy's address, and the proxy counts every byte it sends the
// browser (status lines and headers too) and, for each path, the body bytes
// and the requests. Paths that match what `hold` was given are parked until
// `release` (a pack on its way that does not come).
import http from 'node:http';

export async function countingProxy(target) {
  const upstream = new URL(target);
  const sockets = new Set();
  let closedBytes = 0;
  const bodies = new Map();  // path -> {bytes, requests}
  let held = null;
  let parked = [];

  const forward = (request, response) => {
    const path = new URL(request.url, 'http://proxy').pathname;
    const seen = bodies.get(path) || {bytes: 0, requests: 0};
    bodies.set(path, seen);
    ++seen.requests;
    const out = http.request({host: upstream.hostname, port: upstream.port, method: request.method,
                              path: request.url, headers: request.headers}, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.on('data', (chunk) => {
        seen.bytes += chunk.length;
        response.write(chunk);
      });
      answer.on('end', () => response.end());
    });
    out.on('error', () => response.destroy());
    request.pipe(out);
  };

  const server = http.createServer((request, response) => {
    if (held && held.test(new URL(request.url, 'http://proxy').pathname)) parked.push(() => forward(request, response));
    else forward(request, response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten - (socket.countedFrom || 0);
      sockets.delete(socket);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

  return {
    url: `http://127.0.0.1:${server.address().port}`,
    // Every byte sent to the browser since the start (or the last reset).
    wireBytes: () => closedBytes + [...sockets].reduce((sum, s) => sum + s.bytesWritten - (s.countedFrom || 0), 0),
    // The body bytes and requests of each path.
    paths: () => new Map([...bodies].map(([path, seen]) => [path, {...seen}])),
    reset: () => {
      closedBytes = 0;
      for (const socket of sockets) socket.countedFrom = socket.bytesWritten;
      bodies.clear();
    },
    hold: (pattern) => { held = pattern; },
    release: () => {
      held = null;
      for (const go of parked) go();
      parked = [];
    },
    stop: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(resolve);
    }),
  };
}
