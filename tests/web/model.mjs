// A plain model of the program's numbers for the page's tests: the generator step, the clock's
// seed, and the exact decision inside or on the circle, in BigInt arithmetic.

// The seed after `seed`: seed * 134775813 + 1 mod 2^32.
export function seedAfter(seed) {
  return Number((BigInt(seed) * 134775813n + 1n) % 4294967296n);
}

// The seed for the clock reading h:m:s.cs: minutes, hours, hundredths, seconds from the least
// significant byte up.
export function seedFromTime(h, m, s, cs) {
  return ((s * 256 + cs) * 256 + h) * 256 + m;
}

// Whether the point of x-seed t (y from the step after) lies inside or on the circle: with both
// coordinates seed / 2^31, (x - 1)^2 + (y - 1)^2 <= 1 is (t - 2^31)^2 + (t' - 2^31)^2 <= 2^62.
export function inside(t) {
  const dx = BigInt(t) - 2147483648n;
  const dy = BigInt(seedAfter(t)) - 2147483648n;
  return dx * dx + dy * dy <= 4611686018427387904n;
}

// The first `count` points from `seed`: their x- and y-seeds and the decision.
export function points(seed, count) {
  const result = [];
  let s = seed;
  for (let i = 0; i < count; ++i) {
    const x = seedAfter(s);
    const y = seedAfter(x);
    result.push({ x, y, inside: inside(x) });
    s = y;
  }
  return result;
}

// hitsBelow[n] = the hits among the first n points from `seed`, for n = 0 .. count.
export function runningHits(seed, count) {
  const hits = [0];
  for (const p of points(seed, count)) hits.push(hits[hits.length - 1] + (p.inside ? 1 : 0));
  return hits;
}

// The prompt, "Enter the number of points N=", as the console shows it.
export const prompt = "Введите количество точек N=";
