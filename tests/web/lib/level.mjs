// A level as the tests play it, by touch: the listed objects (those whose
// find-list entry Code_L1_1_N lives), a point where a tap finds nothing, and
// a whole level played to its level map.
const hidden = /^Code_L1_(\d+)$/;
const entry = /^Code_L1_1_(\d+)$/;

export function listed(state) {
  return state.instances.map((i) => entry.exec(i.kind)).filter(Boolean).map((m) => Number(m[1]));
}

// A port point (the view unzoomed) inside no object a tap could hit: no
// hidden object, decoration, button or find-list slot.
export function emptyPoint(state) {
  const boxes = state.instances.filter((i) => !/^(Level_\d+_BG|Code_Layout)$/.test(i.kind)).map((i) => i.bbox);
  for (let y = 120; y <= 520; y += 20) {
    for (let x = 40; x <= 920; x += 20) {
      if (!boxes.some(([l, t, r, b]) => x >= l - 8 && x <= r + 8 && y >= t - 8 && y <= b + 8)) return [x, y];
    }
  }
  throw new Error('no empty point in the scene');
}

export const inLevel = (s) => /^Level_\d+$/.test(s.room) && s.globals.start === 1 && listed(s).length === 4;

// A level open and armed: its find list out, and wrong taps counted (15 frames after it starts).
export async function levelReady(game) {
  await game.until(inLevel, 'a level with its find list');
  await game.frames(20);
  return game.state();
}

// From a level, just opened or under way, to the level map: every object
// still listed tapped, then the clear notice.
export async function clearLevel(game) {
  await game.until((s) => /^Level_\d+$/.test(s.room) && s.globals.start === 1 && listed(s).length > 0,
                   'a level under way');
  await game.frames(20);
  let state = await game.state();
  for (const n of listed(state)) {
    await game.tapInstance(`Code_L1_${n}`);
    state = await game.until((s) => !listed(s).includes(n), `the find of object ${n}`);
  }
  await game.until((s) => s.globals.levelclear === 1, 'the level cleared');
  await game.frames(30);  // a tap 25 or more frames after the clear goes on
  await game.tap(480, 320);
  return game.until((s) => s.room === 'Level_Map', 'the level map');
}

export {hidden};
