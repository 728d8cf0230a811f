// The pictures of a run: its points in the square with the circle, and the running estimate
// 4 hits(n) / n against n on a log axis, with a line at pi.

export const colours = {
  inside: "#1565c0",
  outside: "#ef6c00",
  frame: "#404040",
  curve: "#2e7d32",
  pi: "#c62828",
  grid: "#e0e0e0",
};

// Pixel space of the points picture: the square [0, 2) x [0, 2), y upwards.
export function pointsGeometry(canvas) {
  const margin = 8;
  const side = Math.min(canvas.width, canvas.height) - 2 * margin;
  return {
    margin,
    side,
    // The pixel of a point whose coordinates were drawn from the seeds xSeed and ySeed (each
    // coordinate is its seed / 2^31).
    pixel(xSeed, ySeed) {
      return [
        margin + Math.floor((xSeed / 2 ** 32) * side),
        margin + side - 1 - Math.floor((ySeed / 2 ** 32) * side),
      ];
    },
  };
}

// points: {xSeeds, ySeeds, inside} typed arrays of the same length, in the order drawn.
export function drawPoints(canvas, points) {
  const g = canvas.getContext("2d");
  const geometry = pointsGeometry(canvas);
  const { margin, side } = geometry;
  g.fillStyle = "#fff";
  g.fillRect(0, 0, canvas.width, canvas.height);
  for (let i = 0; i < points.inside.length; ++i) {
    const [x, y] = geometry.pixel(points.xSeeds[i], points.ySeeds[i]);
    g.fillStyle = points.inside[i] ? colours.inside : colours.outside;
    g.fillRect(x, y, 2, 2);
  }
  g.strokeStyle = colours.frame;
  g.lineWidth = 1;
  g.strokeRect(margin - 0.5, margin - 0.5, side + 1, side + 1);
  g.beginPath();
  g.arc(margin + side / 2, margin + side / 2, side / 2, 0, 2 * Math.PI);
  g.stroke();
}

// Pixel space of the estimate plot for samples [{n, hits}] of a run of n points.
export function estimateGeometry(canvas, samples, n) {
  const left = 52;
  const right = 24;  // room for the last decade's label
  const top = 12;
  const bottom = 30;
  const width = canvas.width - left - right;
  const height = canvas.height - top - bottom;
  // The range shows pi and every estimate from n = 100 on (or all, for a shorter run); the
  // wild start of a run is cut at the edge.
  const settled = samples.filter((s) => s.n >= Math.min(100, n));
  let spread = 0.01;
  for (const s of settled) spread = Math.max(spread, Math.abs((4 * s.hits) / s.n - Math.PI));
  const low = Math.max(0, Math.PI - 1.1 * spread);
  const high = Math.min(4, Math.PI + 1.1 * spread);
  const logN = Math.log(n);
  return {
    left, top, width, height, low, high,
    x(count) {
      return left + (logN > 0 ? (Math.log(count) / logN) * width : width / 2);
    },
    y(value) {
      const clipped = Math.min(high, Math.max(low, value));
      return top + ((high - clipped) / (high - low)) * height;
    },
  };
}

export function drawEstimate(canvas, samples, n) {
  const g = canvas.getContext("2d");
  const geometry = estimateGeometry(canvas, samples, n);
  const { left, top, width, height, low, high } = geometry;
  g.fillStyle = "#fff";
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.font = "12px system-ui, sans-serif";
  g.fillStyle = colours.frame;
  g.lineWidth = 1;

  // Decades along n, a few values up the side.
  g.textAlign = "center";
  g.textBaseline = "top";
  for (let decade = 1; decade <= n; decade *= 10) {
    const x = Math.round(geometry.x(decade)) + 0.5;
    g.strokeStyle = colours.grid;
    g.beginPath();
    g.moveTo(x, top);
    g.lineTo(x, top + height);
    g.stroke();
    g.fillText(decade < 1e4 ? String(decade) : `1e${Math.round(Math.log10(decade))}`, x, top + height + 6);
  }
  g.textAlign = "right";
  g.textBaseline = "middle";
  for (let i = 0; i <= 4; ++i) {
    const value = low + ((high - low) * i) / 4;
    const y = Math.round(geometry.y(value)) + 0.5;
    g.strokeStyle = colours.grid;
    g.beginPath();
    g.moveTo(left, y);
    g.lineTo(left + width, y);
    g.stroke();
    g.fillText(value.toFixed(high - low < 0.1 ? 3 : 2), left - 6, y);
  }
  g.strokeStyle = colours.frame;
  g.strokeRect(left - 0.5, top - 0.5, width + 1, height + 1);

  // pi.
  const piY = Math.round(geometry.y(Math.PI)) + 0.5;
  g.strokeStyle = colours.pi;
  g.beginPath();
  g.moveTo(left, piY);
  g.lineTo(left + width, piY);
  g.stroke();
  g.fillStyle = colours.pi;
  g.textAlign = "left";
  g.textBaseline = "bottom";
  g.fillText("π", left + 4, piY - 2);

  // The running estimate.
  g.save();
  g.beginPath();
  g.rect(left, top, width, height);
  g.clip();
  g.strokeStyle = colours.curve;
  g.lineWidth = 2;
  g.lineJoin = "round";
  g.beginPath();
  samples.forEach((s, i) => {
    const x = geometry.x(s.n);
    const y = geometry.y((4 * s.hits) / s.n);
    if (i === 0) g.moveTo(x, y);
    else g.lineTo(x, y);
  });
  if (samples.length === 1) g.arc(geometry.x(samples[0].n), geometry.y((4 * samples[0].hits) / samples[0].n), 2, 0, 2 * Math.PI);
  g.stroke();
  g.restore();
}
