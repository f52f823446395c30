// The game's frames in the page: each frame's time as the game measures it
// (hog_frame_times), and the page's animation frames, whose gaps count what
// the page's main thread did between the game's frames too (a gap of two
// display refreshes is a frame the player did not see), recorded from
// before the page's scripts run (`recordRefreshes` in a GamePage's setup).
// Nothing here is a user's gesture.
export function recordRefreshes(page) {
  return page.evaluateOnNewDocument(() => {
    const times = window.hogRefreshes = [];
    const tick = (time) => {
      times.push(time);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// The page's clock now.
export const pageNow = (game) => game.read(() => performance.now());

// The times of the game's frames (ms) since the last call.
export const gameFrames = (game) => game.read(() => JSON.parse(Module.UTF8ToString(Module._hog_frame_times())));

// The gaps (ms) between the page's animation frames since `from` (its clock).
export const gapsSince = (game, from) => game.read((since) => {
  const times = window.hogRefreshes.filter((t) => t >= since);
  return times.slice(1).map((t, i) => t - times[i]);
}, from);

// The longest and the median of some times.
export function spread(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return {longest: sorted[sorted.length - 1], median: sorted[Math.floor(sorted.length / 2)]};
}
