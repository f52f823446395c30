// The browser's side of FetchWeb: each request is a fetch of its own; what
// it ends with waits in a queue until the game takes it (once a frame).
mergeInto(LibraryManager.library, {
  $HogFetch: {
    done: [],
    // Whether an address may be fetched: http or https, relative ones resolved against the page.
    target: function(address) {
      try {
        const url = new URL(address, location.href);
        return url.protocol === 'http:' || url.protocol === 'https:' ? url : null;
      } catch (e) {
        return null;
      }
    },
    joined: function(parts, size) {
      const all = new Uint8Array(size);
      let at = 0;
      for (const part of parts) {
        all.set(part, at);
        at += part.length;
      }
      return all;
    },
    run: async function(ticket, url, body, maxBytes, timeoutMs) {
      const abort = new AbortController();
      const timer = setTimeout(function() { abort.abort(); }, timeoutMs);
      const init = {signal: abort.signal, credentials: 'omit', redirect: 'follow', cache: 'no-store'};
      if (body) {
        init.method = 'POST';
        init.body = body;
        init.headers = {'Content-Type': 'application/x-www-form-urlencoded'};
      }
      let status = 0, ok = false, size = 0;
      const parts = [];
      try {
        const response = await fetch(url, init);
        status = response.status;
        const reader = response.body.getReader();
        for (;;) {
          const chunk = await reader.read();
          if (chunk.done) break;
          if (size + chunk.value.length > maxBytes) {  // the cap: keep what fits, end as a failure
            parts.push(chunk.value.subarray(0, maxBytes - size));
            size = maxBytes;
            abort.abort();
            throw new Error('over the size cap');
          }
          parts.push(chunk.value);
          size += chunk.value.length;
        }
        ok = response.ok;
      } catch (e) {
        ok = false;
      } finally {
        clearTimeout(timer);
      }
      HogFetch.done.push({ticket: ticket, ok: ok, status: status, bytes: HogFetch.joined(parts, size)});
    },
  },

  hog_fetch_start__deps: ['$HogFetch'],
  hog_fetch_start: function(ticket, urlPtr, bodyPtr, bodyBytes, hasBody, maxBytes, timeoutMs) {
    const url = HogFetch.target(UTF8ToString(urlPtr));
    if (!url) {
      HogFetch.done.push({ticket: ticket, ok: false, status: 0, bytes: new Uint8Array(0)});
      return;
    }
    const body = hasBody ? HEAPU8.slice(bodyPtr, bodyPtr + bodyBytes) : null;
    HogFetch.run(ticket, url.href, body, maxBytes, timeoutMs);
  },

  // The next finished request: its bytes in memory the caller frees, or 0 when none is waiting.
  hog_fetch_take__deps: ['$HogFetch', 'malloc'],
  hog_fetch_take: function(ticketPtr, okPtr, statusPtr, bytesPtr) {
    const next = HogFetch.done.shift();
    if (!next) return 0;
    const data = _malloc(next.bytes.length + 1);
    HEAPU8.set(next.bytes, data);
    HEAP32[ticketPtr >> 2] = next.ticket;
    HEAP32[okPtr >> 2] = next.ok ? 1 : 0;
    HEAP32[statusPtr >> 2] = next.status;
    HEAP32[bytesPtr >> 2] = next.bytes.length;
    return data;
  },
});
