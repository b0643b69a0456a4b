// tween.js and gsap on the workload of bench/TweenBench.cpp: N tweens of three floats ({x, y, z})
// with in-out-quad easing, 1 s, yoyo forever, stepped by hand at 60 Hz for 600 frames; and 1,000
// timelines of three tweens (0.5, 0.25, 0.25 s) looping as yoyo. Prints ns per tween update (a
// sequence counts its one active leg), ns per tween made and heap bytes per frame (heapUsed growth with GC held off: an estimate, V8
// does not count allocations).
import * as TWEEN from '@tweenjs/tween.js';
import gsap from 'gsap';

const FRAMES = 600;
const FRAME_MS = 1000 / 60;
const SIZES = [1000, 10000, 100000];

function endOf(i) {
  return { x: i % 97, y: (i % 13) + 1, z: -(i % 7) };
}

function heap() {
  if (globalThis.gc) globalThis.gc();
  return process.memoryUsage().heapUsed;
}

function report(library, workload, n, nsPerUpdate, nsPerCreate, bytesPerFrame) {
  console.log(
    `${library.padEnd(9)} ${workload.padEnd(10)} N=${String(n).padEnd(6)} ` +
      `ns_per_update=${nsPerUpdate.toFixed(1).padStart(7)} ` +
      `ns_per_create=${nsPerCreate.toFixed(1).padStart(7)} ` +
      `heap_bytes_per_frame~${bytesPerFrame.toFixed(0)}`,
  );
}

// Runs `frames` frames through `step(frameIndex)`; returns ns per frame and heap bytes per frame.
function runFrames(step) {
  for (let f = 0; f < 60; f++) step(f);  // warm the JIT
  const before = heap();
  const start = process.hrtime.bigint();
  for (let f = 0; f < FRAMES; f++) step(60 + f);
  const ns = Number(process.hrtime.bigint() - start);
  const bytes = Math.max(0, process.memoryUsage().heapUsed - before);
  return { nsPerFrame: ns / FRAMES, bytesPerFrame: bytes / FRAMES };
}

function benchTweenJs(n) {
  const group = new TWEEN.Group();
  const targets = Array.from({ length: n }, () => ({ x: 0, y: 0, z: 0 }));
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < n; i++) {
    new TWEEN.Tween(targets[i], group)
      .to(endOf(i), 1000)
      .easing(TWEEN.Easing.Quadratic.InOut)
      .yoyo(true)
      .repeat(Infinity)
      .start(0);
  }
  const nsPerCreate = Number(process.hrtime.bigint() - t0) / n;
  const { nsPerFrame, bytesPerFrame } = runFrames((f) => group.update(f * FRAME_MS));
  report('tween.js', 'tweens', n, nsPerFrame / n, nsPerCreate, bytesPerFrame);
  group.removeAll();
}

function benchTweenJsSequences(n) {
  const group = new TWEEN.Group();
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < n; i++) {
    const target = { x: 0, y: 0, z: 0 };
    const end = endOf(i);
    const back = { x: -end.x, y: -end.y, z: -end.z };
    const zero = { x: 0, y: 0, z: 0 };
    // tween.js has no timelines and cannot yoyo a chain: the three legs forward, then the same
    // legs backward (in-out quad is symmetric, so a reversed leg is the plain tween back), in a
    // chain that starts over when it ends.
    const legs = [
      new TWEEN.Tween(target, group).to(end, 500),
      new TWEEN.Tween(target, group).to(back, 250),
      new TWEEN.Tween(target, group).to(zero, 250),
      new TWEEN.Tween(target, group).to(back, 250),
      new TWEEN.Tween(target, group).to(end, 250),
      new TWEEN.Tween(target, group).to(zero, 500),
    ];
    for (const leg of legs) leg.easing(TWEEN.Easing.Quadratic.InOut);
    legs.forEach((leg, k) => leg.chain(legs[(k + 1) % legs.length]));
    legs[0].start(0);
  }
  const nsPerCreate = Number(process.hrtime.bigint() - t0) / (n * 6);
  const { nsPerFrame, bytesPerFrame } = runFrames((f) => group.update(f * FRAME_MS));
  report('tween.js', 'sequences', n, nsPerFrame / n, nsPerCreate, bytesPerFrame);
  group.removeAll();
}

// gsap's root timeline driven by hand: no ticker, no lag smoothing.
gsap.ticker.remove(gsap.updateRoot);
gsap.ticker.lagSmoothing(0);

function benchGsap(n) {
  const targets = Array.from({ length: n }, () => ({ x: 0, y: 0, z: 0 }));
  gsap.updateRoot(0);
  const t0 = process.hrtime.bigint();
  const tweens = [];
  for (let i = 0; i < n; i++) {
    const end = endOf(i);
    tweens.push(
      gsap.to(targets[i], {
        x: end.x, y: end.y, z: end.z, duration: 1, ease: 'power1.inOut', yoyo: true, repeat: -1,
      }),
    );
  }
  const nsPerCreate = Number(process.hrtime.bigint() - t0) / n;
  let time = 0;
  const { nsPerFrame, bytesPerFrame } = runFrames(() => {
    time += 1 / 60;
    gsap.updateRoot(time);
  });
  report('gsap', 'tweens', n, nsPerFrame / n, nsPerCreate, bytesPerFrame);
  for (const t of tweens) t.kill();
}

function benchGsapSequences(n) {
  const timelines = [];
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < n; i++) {
    const target = { x: 0, y: 0, z: 0 };
    const end = endOf(i);
    timelines.push(
      gsap
        .timeline({ repeat: -1, yoyo: true })
        .to(target, { x: end.x, y: end.y, z: end.z, duration: 0.5, ease: 'power1.inOut' })
        .to(target, { x: -end.x, y: -end.y, z: -end.z, duration: 0.25, ease: 'power1.inOut' })
        .to(target, { x: 0, y: 0, z: 0, duration: 0.25, ease: 'power1.inOut' }),
    );
  }
  const nsPerCreate = Number(process.hrtime.bigint() - t0) / (n * 3);
  let time = 100;
  const { nsPerFrame, bytesPerFrame } = runFrames(() => {
    time += 1 / 60;
    gsap.updateRoot(time);
  });
  report('gsap', 'sequences', n, nsPerFrame / n, nsPerCreate, bytesPerFrame);
  for (const t of timelines) t.kill();
}

console.log(`node ${process.version}, @tweenjs/tween.js ${TWEEN.VERSION ?? '?'}, gsap ${gsap.version}`);
for (const n of SIZES) benchTweenJs(n);
benchTweenJsSequences(1000);
for (const n of SIZES) benchGsap(n);
benchGsapSequences(1000);
// gsap's ticker keeps a timer armed even without updateRoot: stop it so node exits.
gsap.ticker.sleep();
