// Pixel checks on a screenshot of a race: something is drawn, and the HUD's
// pause button (a dark blue disc with white bars, top left) is on top of it.
export function describeFrame({ width, height, rgba }) {
  const px = (x, y) => {
    const i = (y * width + x) * 4;
    return [rgba[i], rgba[i + 1], rgba[i + 2]];
  };
  const colours = new Set();
  let sum = 0, sumSq = 0, n = 0;
  for (let y = 0; y < height; y += 2)
    for (let x = 0; x < width; x += 2) {
      const [r, g, b] = px(x, y);
      colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      const lum = 0.299 * r + 0.587 * g + 0.114 * b;
      sum += lum; sumSq += lum * lum; ++n;
    }
  const mean = sum / n;
  // The pause button's box: the top-left corner, a fifth of the width square.
  const box = Math.round(width * 0.2);
  let navy = 0, white = 0, total = 0;
  for (let y = 0; y < box; ++y)
    for (let x = 0; x < box; ++x) {
      const [r, g, b] = px(x, y);
      if (b > r + 30 && b > 60 && r < 90 && g < 120) ++navy;
      if (r > 225 && g > 225 && b > 225) ++white;
      ++total;
    }
  return {
    colours: colours.size,
    contrast: Math.sqrt(Math.max(0, sumSq / n - mean * mean)),
    pauseNavy: navy / total,
    pauseWhite: white / total,
  };
}

/// Empty when the frame looks like a race with its HUD; otherwise what is wrong.
export function raceFrameProblems(image) {
  const d = describeFrame(image);
  const problems = [];
  if (d.colours < 24 || d.contrast < 12) problems.push(`blank-looking frame (${d.colours} colours, contrast ${d.contrast.toFixed(1)})`);
  if (d.pauseNavy < 0.08 || d.pauseNavy > 0.6 || d.pauseWhite < 0.005)
    problems.push(`no HUD pause button top left (navy ${(d.pauseNavy * 100).toFixed(1)}%, white ${(d.pauseWhite * 100).toFixed(1)}%)`);
  return problems;
}
