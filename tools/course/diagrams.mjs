// The Mermaid diagrams of a Markdown file: found, named after what they show,
// and rendered to SVG, whose text is SVG <text> that any SVG reader draws,
// and to PNG, at least as wide as a 1920-pixel slide.

import { renderMermaid } from "@mermaid-js/mermaid-cli";

// Every label as SVG text, not as HTML in a <foreignObject>, which most
// slide software and librsvg do not draw; each diagram at its own size, not
// shrunk to a page's width; and the bar chart wide and tall enough that its
// sixteen bars and their labels all show.
export const mermaidConfig = {
  htmlLabels: false,
  flowchart: { htmlLabels: false, useMaxWidth: false },
  class: { htmlLabels: false, useMaxWidth: false },
  sequence: { useMaxWidth: false },
  xyChart: {
    width: 1600, height: 1000, useMaxWidth: false, titleFontSize: 24,
    xAxis: { labelFontSize: 18, titleFontSize: 20 }, yAxis: { labelFontSize: 18, titleFontSize: 20 },
  },
  // The bars dark on white, where the default palette's first colour is
  // a pale lilac that a projector washes out.
  themeVariables: { fontSize: "16px", xyChart: { plotColorPalette: "#1f5fa8" } },
};

// The smallest width of a PNG, in pixels.
export const pngWidth = 1920;

// What each kind of diagram is called in a file name.
const kindNames = {
  classDiagram: "class-diagram",
  flowchart: "flowchart",
  graph: "flowchart",
  sequenceDiagram: "sequence-diagram",
  stateDiagram: "state-diagram",
  "stateDiagram-v2": "state-diagram",
  erDiagram: "entity-relationship-diagram",
  "xychart-beta": "bar-chart",
  xychart: "bar-chart",
  pie: "pie-chart",
};

// Lower case words joined by "-", at most five of them.
export function slug(text) {
  return text
    .toLowerCase()
    .replace(/#\d+;/g, " ")
    .replace(/<br\s*\/?>/g, " ")
    .replace(/[^a-z0-9]+/g, " ")
    .trim()
    .split(" ")
    .filter((word) => word !== "")
    .slice(0, 5)
    .join("-");
}

// The first line that is not blank and not a comment.
function firstLine(contents) {
  return contents.split("\n").map((line) => line.trim())
    .find((line) => line !== "" && !line.startsWith("%%")) ?? "";
}

export function kindOf(contents) {
  const word = firstLine(contents).split(/\s+/)[0];
  return kindNames[word] ?? slug(word);
}

// What tells one diagram from the others of its kind: its title if it has
// one; for a class diagram, the relationships its links draw; for a
// sequence diagram, its first message; for a flowchart, its first label
// on a link, or else its first node's label.
export function describe(contents) {
  const lines = contents.split("\n").map((line) => line.trim());
  const titled = lines.find((line) => /^(title|accTitle)\b/.test(line));
  if (titled) {
    return slug(titled.replace(/^(title|accTitle)\s*:?\s*/, "").replace(/"/g, ""));
  }
  const kind = kindOf(contents);
  if (kind === "class-diagram") {
    const relations = [
      [/\*--|--\*/, "composition"],
      [/o--|--o/, "aggregation"],
      [/\.\.>|<\.\./, "dependency"],
      [/<\|--|--\|>/, "inheritance"],
      [/(^|[^.*o|<])--($|[^*o|])/, "association"],
    ];
    const drawn = relations
      .filter(([pattern]) => lines.some((line) => !line.startsWith("class ") &&
        /"|\s--|--\s/.test(line) && pattern.test(line.replace(/"[^"]*"/g, ""))))
      .map(([, name]) => name);
    return drawn.join("-");
  }
  if (kind === "sequence-diagram") {
    const message = lines.find((line) => /^[^:]*-[->x)]+[+-]?[^:]*:/.test(line) &&
      !/^(participant|actor|Note)\b/.test(line));
    return message ? slug(message.slice(message.indexOf(":") + 1).replace(/\(.*$/, "")) : "";
  }
  const edgeLabel = contents.match(/--\s*"([^"]+)"|--\s+([^->"\n]+?)\s+-->|-\.\s*"([^"]+)"/);
  if (edgeLabel) {
    return slug(edgeLabel[1] ?? edgeLabel[2] ?? edgeLabel[3]);
  }
  const nodeLabel = contents.match(/\["([^"]+)"\]|\[([^\]"]+)\]/);
  return nodeLabel ? slug(nodeLabel[1] ?? nodeLabel[2]) : "";
}

// The file names, without extension, of a file's diagrams, in their order:
// <prefix>-<kind>, and where a file has several of a kind,
// <prefix>-<kind>-<what tells it apart>, numbered only if that is not
// enough. No name depends on where in the file a diagram stands.
export function diagramNames(prefix, blocks) {
  const kinds = blocks.map((block) => kindOf(block.contents));
  const names = blocks.map((block, i) => {
    const several = kinds.filter((kind) => kind === kinds[i]).length > 1;
    const apart = several ? describe(block.contents) : "";
    return [prefix, kinds[i], apart].filter((part) => part !== "").join("-");
  });
  return names.map((name, i) => {
    const same = names.filter((other) => other === name).length;
    if (same === 1) {
      return name;
    }
    return `${name}-${names.slice(0, i + 1).filter((other) => other === name).length}`;
  });
}

// The diagram as SVG text, its root of the given id, made to stand alone: its box grown to hold all
// it draws (the bar chart's long labels overhang the box Mermaid gives
// it), each space kept (SVG readers other than browsers drop the space
// that starts a <tspan>, and Mermaid starts each word after the first
// with one), and Mermaid's codes for characters, such as #42; for *, made
// the characters, which its HTML labels do but its SVG text does not.
export async function renderSvg(browser, contents, id) {
  const { data } = await renderMermaid(browser, contents, "svg", {
    mermaidConfig,
    backgroundColor: "white",
    svgId: id,
  });
  const svg = Buffer.from(data).toString("utf8").replace(/&amp;#(\d+);/g, "&#$1;");
  const page = await browser.newPage();
  try {
    await page.setContent(`<!doctype html><html><body>${svg}</body></html>`, { waitUntil: "load" });
    return await page.$eval("svg", (element) => {
      const margin = 8;
      const box = element.getBBox();
      const view = element.viewBox.baseVal;
      const left = Math.min(view.x, box.x - margin);
      const top = Math.min(view.y, box.y - margin);
      const right = Math.max(view.x + view.width, box.x + box.width + margin);
      const bottom = Math.max(view.y + view.height, box.y + box.height + margin);
      const width = Math.ceil(right - left);
      const height = Math.ceil(bottom - top);
      element.setAttribute("viewBox", `${Math.floor(left)} ${Math.floor(top)} ${width} ${height}`);
      element.setAttribute("width", String(width));
      element.setAttribute("height", String(height));
      element.style.removeProperty("max-width");
      element.setAttribute("xml:space", "preserve");
      return new XMLSerializer().serializeToString(element);
    });
  } finally {
    await page.close();
  }
}

// The SVG as PNG, drawn by the browser at a scale that makes it at least
// pngWidth pixels wide, on white.
export async function renderPng(browser, svg) {
  const page = await browser.newPage();
  try {
    await page.setContent(
      `<!doctype html><html><body style="margin:0;background:white">${svg}</body></html>`,
      { waitUntil: "load" });
    const size = await page.$eval("svg", (element) => {
      const box = element.getBoundingClientRect();
      return { width: Math.ceil(box.width), height: Math.ceil(box.height) };
    });
    const scale = Math.max(1, (pngWidth + 1) / size.width);
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: scale });
    return await page.screenshot({
      clip: { x: 0, y: 0, width: size.width, height: size.height },
      type: "png",
    });
  } finally {
    await page.close();
  }
}
