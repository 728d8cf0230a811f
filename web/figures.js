// The pictures of a run: its points in the square with the circle, and the running estimate
// 4 hits(n) / n against n on a log axis, with a line at pi. Each canvas fills the width of its
// box and draws at the screen's pixel density; coordinates below are CSS pixels.
"use strict";
/* exported figureColours, drawPoints, drawEstimate, estimateRange */

// The colours of the pictures, as the style sheet sets them for the colour scheme in force.
function figureColours() {
  const colours = {};
  for (const role of ["plot", "frame", "grid", "inside", "outside", "curve", "pi"]) {
    const probe = document.createElement("span");
    probe.className = "probe";
    probe.style.color = `var(--${role})`;
    document.body.append(probe);
    colours[role] = getComputedStyle(probe).color;
    probe.remove();
  }
  return colours;
}

// Sizes the canvas's pixels to its box at the device pixel ratio and returns its context,
// scaled so that one unit is one CSS pixel, with the box's size in CSS pixels.
function fitCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  const g = canvas.getContext("2d");
  g.setTransform(
    canvas.width / canvas.clientWidth,
    0,
    0,
    canvas.height / canvas.clientHeight,
    0,
    0,
  );
  return { g, width: canvas.clientWidth, height: canvas.clientHeight };
}

// The points picture: the square [0, 2) x [0, 2) with y upwards, in a square of side
// floor(min(width, height)) - 16 with its lower left corner 8 px in from the canvas's. A point
// whose coordinates come from the seeds xSeed and ySeed (each coordinate is its seed / 2^31)
// lies in column u = floor(xSeed / 2^32 * side) and row v = floor(ySeed / 2^32 * side) counted
// upwards, and is drawn as the 2 x 2 square whose lower left pixel is there.
function pointsGeometry(width, height) {
  const margin = 8;
  const side = Math.floor(Math.min(width, height)) - 2 * margin;
  return {
    margin,
    side,
    // The top left corner of the point's square.
    corner(xSeed, ySeed) {
      return [
        margin + Math.floor((xSeed / 2 ** 32) * side),
        margin + side - 2 - Math.floor((ySeed / 2 ** 32) * side),
      ];
    },
  };
}

// points: {xSeeds, ySeeds, inside} typed arrays of the same length, in the order drawn.
function drawPoints(canvas, points, colours) {
  const { g, width, height } = fitCanvas(canvas);
  const geometry = pointsGeometry(width, height);
  const { margin, side } = geometry;
  g.fillStyle = colours.plot;
  g.fillRect(0, 0, width, height);
  for (let i = 0; i < points.inside.length; ++i) {
    const [x, y] = geometry.corner(points.xSeeds[i], points.ySeeds[i]);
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

/*
 * The vertical range of the estimate plot for samples [{n, hits}] of a run of n points: pi and
 * every estimate from n = 100 on (all of them, for a shorter run), with a tenth of their spread
 * to spare. The wild start of a run lies outside it, where the curve is cut at the frame and
 * marked. `outside` is how many of the samples' estimates lie beyond it; `digits` the decimals
 * its labels show.
 */
function estimateRange(samples, n) {
  const settled = n >= 100 ? samples.filter((s) => s.n >= 100) : samples;
  let spread = 0.01;
  for (const s of settled) spread = Math.max(spread, Math.abs((4 * s.hits) / s.n - Math.PI));
  // An estimate lies in [0, 4]; the range ends a little beyond, so that none lies on the frame.
  const low = Math.max(-0.1, Math.PI - 1.1 * spread);
  const high = Math.min(4.1, Math.PI + 1.1 * spread);
  const outside = samples.filter(
    (s) => (4 * s.hits) / s.n > high || (4 * s.hits) / s.n < low,
  ).length;
  return { low, high, outside, digits: high - low < 0.1 ? 3 : 2 };
}

// The estimate plot for samples [{n, hits}] of a run of n points, in a box of width x height.
function estimateGeometry(width, height, samples, n) {
  const left = 52;
  const right = 24; // room for the last decade's label and the label of pi
  const top = 12;
  const bottom = 30;
  const plotWidth = width - left - right;
  const plotHeight = height - top - bottom;
  const { low, high, digits } = estimateRange(samples, n);
  const logN = Math.log(n);
  return {
    left,
    top,
    width: plotWidth,
    height: plotHeight,
    low,
    high,
    digits,
    x(count) {
      return left + (logN > 0 ? (Math.log(count) / logN) * plotWidth : plotWidth / 2);
    },
    y(value) {
      return top + ((high - value) / (high - low)) * plotHeight;
    },
  };
}

/*
 * The running estimate as pieces of line inside the range: each step from one sample to the
 * next is cut where it crosses low or high, and what lies beyond is not drawn. Returns the
 * pieces, each a list of [x, value], and the crossings, each {x, edge} with edge "high" or
 * "low".
 */
function curveInRange(samples, geometry) {
  const { low, high } = geometry;
  const pieces = [];
  const crossings = [];
  let piece = null;
  const points = samples.map((s) => [geometry.x(s.n), (4 * s.hits) / s.n]);
  if (points.length === 1 && points[0][1] >= low && points[0][1] <= high) pieces.push([points[0]]);
  for (let i = 1; i < points.length; ++i) {
    const [[x0, v0], [x1, v1]] = [points[i - 1], points[i]];
    // The part t in [from, to] of the step lies in the range.
    let from = 0;
    let to = 1;
    for (const [bound, above] of [
      [low, false],
      [high, true],
    ]) {
      const beyond = (v) => (above ? v > bound : v < bound);
      if (beyond(v0) && beyond(v1)) {
        from = 1;
        to = 0;
      } else if (beyond(v0)) from = Math.max(from, (bound - v0) / (v1 - v0));
      else if (beyond(v1)) to = Math.min(to, (bound - v0) / (v1 - v0));
    }
    if (from > to) {
      piece = null;
      continue;
    }
    const at = (t) => [x0 + t * (x1 - x0), v0 + t * (v1 - v0)];
    const edge = (v) => (v > high ? "high" : "low");
    if (from > 0) crossings.push({ x: at(from)[0], edge: edge(v0) });
    if (piece === null) {
      piece = [at(from)];
      pieces.push(piece);
    }
    piece.push(at(to));
    if (to < 1) {
      crossings.push({ x: at(to)[0], edge: edge(v1) });
      piece = null;
    }
  }
  return { pieces, crossings };
}

function drawEstimate(canvas, samples, n, colours) {
  const { g, width: boxWidth, height: boxHeight } = fitCanvas(canvas);
  const geometry = estimateGeometry(boxWidth, boxHeight, samples, n);
  const { left, top, width, height, low, high, digits } = geometry;
  g.fillStyle = colours.plot;
  g.fillRect(0, 0, boxWidth, boxHeight);
  g.font = "12px system-ui, sans-serif";
  g.fillStyle = colours.frame;
  g.lineWidth = 1;

  // Decades along n (as many as have room), a few values up the side.
  g.textAlign = "center";
  g.textBaseline = "top";
  const decades = Math.floor(Math.log10(n) + 1e-9) + 1;
  const every = Math.max(1, Math.ceil((decades * 34) / Math.max(1, width)));
  for (let k = 0, decade = 1; decade <= n; ++k, decade *= 10) {
    const x = Math.round(geometry.x(decade)) + 0.5;
    g.strokeStyle = colours.grid;
    g.beginPath();
    g.moveTo(x, top);
    g.lineTo(x, top + height);
    g.stroke();
    if (k % every === 0) {
      g.fillText(
        decade < 1e4 ? String(decade) : `1e${Math.round(Math.log10(decade))}`,
        x,
        top + height + 6,
      );
    }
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
    g.fillText(value.toFixed(digits), left - 6, y);
  }
  g.strokeStyle = colours.frame;
  g.strokeRect(left - 0.5, top - 0.5, width + 1, height + 1);

  // pi, labelled beside the frame, where no curve is.
  const piY = Math.round(geometry.y(Math.PI)) + 0.5;
  g.strokeStyle = colours.pi;
  g.beginPath();
  g.moveTo(left, piY);
  g.lineTo(left + width, piY);
  g.stroke();
  g.fillStyle = colours.pi;
  g.textAlign = "left";
  g.fillText("π", left + width + 5, piY);

  // The running estimate within the range, and an arrow outside the frame where it leaves the
  // range or comes back (one for crossings closer than the arrow is wide).
  const { pieces, crossings } = curveInRange(samples, geometry);
  g.save();
  g.beginPath();
  g.rect(left, top, width, height);
  g.clip();
  g.strokeStyle = colours.curve;
  g.lineWidth = 2;
  g.lineJoin = "round";
  g.beginPath();
  for (const piece of pieces) {
    piece.forEach(([x, value], i) => {
      if (i === 0) g.moveTo(x, geometry.y(value));
      else g.lineTo(x, geometry.y(value));
    });
    if (piece.length === 1) g.arc(piece[0][0], geometry.y(piece[0][1]), 2, 0, 2 * Math.PI);
  }
  g.stroke();
  g.restore();
  g.fillStyle = colours.curve;
  const marked = { high: -Infinity, low: -Infinity };
  for (const { x, edge } of crossings) {
    if (x - marked[edge] < 8) continue;
    marked[edge] = x;
    const [base, tip] = edge === "high" ? [top - 1, top - 7] : [top + height + 1, top + height + 7];
    g.beginPath();
    g.moveTo(x - 4, base);
    g.lineTo(x + 4, base);
    g.lineTo(x, tip);
    g.closePath();
    g.fill();
  }
  return geometry;
}
