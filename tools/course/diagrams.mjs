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
// sequence diagram, its first message, and, in more detail, who sends it to
// whom; for a flowchart, its first label on a link, or else its first
// node's label.
export function describe(contents, detail = false) {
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
    if (!message) {
      return "";
    }
    const call = message.slice(message.indexOf(":") + 1).replace(/\(.*$/, "");
    const [from, to] = message.slice(0, message.indexOf(":")).split(/[-<>x)+]+/);
    return slug(detail ? `${from} ${to} ${call}` : call);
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
// <prefix>-<kind>-<what tells it apart>, told in more detail where that is
// not enough, and numbered only if that is not enough either. No name
// depends on where in the file a diagram stands, unless it is numbered.
export function diagramNames(prefix, blocks) {
  const kinds = blocks.map((block) => kindOf(block.contents));
  const named = (detail) => blocks.map((block, i) => {
    const several = kinds.filter((kind) => kind === kinds[i]).length > 1;
    const apart = several ? describe(block.contents, detail) : "";
    return [prefix, kinds[i], apart].filter((part) => part !== "").join("-");
  });
  const brief = named(false);
  const detailed = named(true);
  const names = brief.map((name, i) =>
    (brief.filter((other) => other === name).length > 1 ? detailed[i] : name));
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

// A slide, in CSS pixels, and the smallest height of a label's text on it
// when the diagram is shown as large as the slide allows.
export const slide = { width: 1280, height: 720 };
export const smallestOnSlide = 14;

// What a class diagram's role names and multiplicities, or a sequence
// diagram's text, look like when the SVG is shown whole on a slide, read
// from the boxes Chromium gives each <text>:
//   { kind, scale, labels: [{ text, height }], faults: [...] }
// height is the text's font size on the slide. A fault names a label that
// stands partly outside the picture, or under a class's box (which is
// drawn over it, so that only part of it shows), that overlaps another
// label, or whose text is smaller than smallestOnSlide pixels.
export async function labelsOnSlide(browser, svg) {
  const page = await browser.newPage();
  try {
    await page.setContent(
      `<!doctype html><html><body style="margin:0;background:white">${svg}</body></html>`,
      { waitUntil: "load" });
    return await page.$eval("svg", (element, slide, smallest) => {
      const kind = element.getAttribute("aria-roledescription") ?? "";
      const picture = element.getBoundingClientRect();
      const scale = Math.min(slide.width / picture.width, slide.height / picture.height);
      const box = (rect) => ({ left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom });
      // Two boxes overlap when they share more than a pixel each way, so
      // that boxes that merely touch do not count.
      const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 &&
        Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;
      const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 &&
        a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
      const shown = (text) => text.textContent.trim() !== "";
      const words = (text) => text.textContent.replace(/\s+/g, " ").trim();
      const read = (text) => ({
        text: words(text),
        box: box(text.getBoundingClientRect()),
        height: Number.parseFloat(getComputedStyle(text).fontSize) * scale,
      });
      const faults = [];
      let labels = [];
      if (kind.startsWith("class")) {
        // The role names and multiplicities at the ends of the lines, and
        // the labels on the lines.
        labels = [...element.querySelectorAll(".edgeTerminals text, .edgeLabel text")]
          .filter(shown).map(read);
        const classes = [...element.querySelectorAll("g.node")].map((node) => ({
          name: node.id.replace(/^.*classId-(.*)-\d+$/, "$1"),
          box: box(node.getBoundingClientRect()),
        }));
        for (const [i, label] of labels.entries()) {
          if (!inside(label.box, box(picture))) {
            faults.push(`the label "${label.text}" stands partly outside the picture`);
          }
          for (const drawn of classes.filter((c) => overlap(label.box, c.box))) {
            faults.push(`the label "${label.text}" is partly hidden under the class ${drawn.name}`);
          }
          for (const other of labels.slice(i + 1).filter((o) => overlap(label.box, o.box))) {
            faults.push(`the labels "${label.text}" and "${other.text}" overlap`);
          }
        }
      } else if (kind.startsWith("sequence")) {
        labels = [...element.querySelectorAll("text")].filter(shown).map(read);
      }
      const small = labels.filter((l) => !(l.height >= smallest))
        .sort((a, b) => a.height - b.height);
      if (small.length > 0) {
        faults.push(`${small.length} of its ${labels.length} labels are below ${smallest} px high ` +
          `on a ${slide.width}x${slide.height} slide; the smallest, "${small[0].text}", is ` +
          `${small[0].height.toFixed(1)} px`);
      }
      return { kind, scale, labels: labels.map(({ text, height }) => ({ text, height })), faults };
    }, slide, smallestOnSlide);
  } finally {
    await page.close();
  }
}
