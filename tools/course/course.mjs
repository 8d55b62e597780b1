// Writes the course pack: a folder of pages, diagrams and code that works
// wherever it is copied, to hand to learners or to load into a learning
// platform that shows Markdown, HTML and images but draws no Mermaid.
//
//   node course.mjs <settings.json>
//
// <settings.json>: {"root": the project's folder, "out": the pack's folder,
// "examples": [the examples, in order], "chromium": path, "cmarkGfm": path}.
//
// The pack holds index.md and index.html (the examples' map, the checklist
// "Which relationship is which", the lesson plan, a link to every page and
// the licence), LICENSE.txt, style.css, and for each example:
//   handout.md, .html   its README without the answers to its exercises
//   answers.md, .html   those answers, each under its exercise's heading
//   assignment.md, .html  its "Your turn" section, where it has one
//   code/               its sources and build file, without its README
//   <name>.svg, .png    its diagrams, named after what they show
// Every link is relative and leads inside the pack; a link to anything that
// the pack does not hold becomes its plain text.

import { cpSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync }
  from "node:fs";
import { dirname, join, posix, relative, resolve, sep } from "node:path";

import puppeteer from "puppeteer";

import { diagramNames, renderPng, renderSvg } from "./diagrams.mjs";
import {
  anchorOf, exercises, footnotesAsNotes, isComment, linesOf, linksOf, plainText, renderHtml, scan, sectionEnd,
  withHeadingIds,
} from "./markdown.mjs";

const settings = JSON.parse(readFileSync(process.argv[2], "utf8"));
const root = resolve(settings.root);
const out = resolve(settings.out);
const examples = settings.examples;

function fail(message) {
  console.error(`course pack: ${message}`);
  process.exit(1);
}

// The licence, as its file names it, and the notice at the foot of every
// page.
const licenceText = readFileSync(join(root, "LICENSE"), "utf8");
const licenceName = linesOf(licenceText).find((line) => line.trim() !== "")?.trim() ?? "";
const copyright = linesOf(licenceText).find((line) => /^Copyright\b/.test(line))?.trim() ?? "";
function footer(toRoot) {
  return `${copyright}. Under the ${licenceName}: see [LICENSE.txt](${toRoot}LICENSE.txt).\n`;
}

// The files that say what the course is; the lesson plan, the map and the
// checklist are looked for in each, in this order.
const guides = ["README.md", "TEACHING.md"].map((name) => join(root, name)).filter(existsSync);

function readSource(path) {
  const lines = linesOf(readFileSync(path, "utf8"));
  return { path, lines, scanned: scan(lines) };
}

// The section under the first heading whose plain text matches, in the
// first guide that has one: its heading's text and the lines below it.
function guideSection(pattern, what) {
  for (const path of guides) {
    const source = readSource(path);
    const heading = source.scanned.headings.find((h) => pattern.test(plainText(h.text)));
    if (heading) {
      const end = sectionEnd(source.scanned, heading, source.lines.length);
      return { path, heading: heading.text, lines: source.lines.slice(heading.line, end) };
    }
  }
  fail(`no section "${what}" in ${guides.join(" or ")}`);
  return null;
}

// The map: the first table whose first header is "Example".
function guideMap() {
  for (const path of guides) {
    const source = readSource(path);
    const start = source.lines.findIndex((line, i) => !source.scanned.inBlock[i + 1] &&
      /^\|\s*Example\s*\|/.test(line));
    if (start >= 0) {
      let end = start;
      while (end < source.lines.length && source.lines[end].startsWith("|")) {
        end++;
      }
      return { path, lines: source.lines.slice(start, end) };
    }
  }
  fail(`no map (a table whose first header is "Example") in ${guides.join(" or ")}`);
  return null;
}

// Every file of a folder, relative to it, but for build trees, hidden files
// and what the pack leaves out.
function filesOf(folder, leaveOut) {
  const files = [];
  const walk = (relativeFolder) => {
    for (const entry of readdirSync(join(folder, relativeFolder), { withFileTypes: true })) {
      const path = relativeFolder === "" ? entry.name : `${relativeFolder}/${entry.name}`;
      if (entry.name.startsWith(".") || /^build/.test(entry.name) || leaveOut.includes(path)) {
        continue;
      }
      if (entry.isDirectory()) {
        walk(path);
      } else if (entry.isFile()) {
        files.push(path);
      }
    }
  };
  walk("");
  return files;
}

// Each page: where it goes in the pack, its Markdown with links as its
// source wrote them, and the folder those links start from.
const pages = [];
// Every file of the pack but the pages, by its path in the pack.
const packFiles = new Set(["LICENSE.txt", "style.css"]);
// Each diagram's width as drawn, in CSS pixels, by its PNG's name: the HTML
// shows it at that width, or the page's if narrower, not blown up to the
// page's.
const diagramWidths = new Map();

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
writeFileSync(join(out, "LICENSE.txt"), licenceText);
cpSync(join(dirname(new URL(import.meta.url).pathname), "style.css"), join(out, "style.css"));

const browserArgs = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) {
  browserArgs.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: settings.chromium, headless: true,
  args: browserArgs });

// A file's lines with each Mermaid block made an image of its diagram,
// which is rendered into the example's folder of the pack; a click on the
// image opens the SVG.
async function withDiagrams(example, source) {
  const mermaid = source.scanned.blocks.filter((block) => block.info === "mermaid");
  const names = diagramNames(example, mermaid.map((block) => ({
    contents: source.lines.slice(block.start, block.end - 1).join("\n") + "\n",
  })));
  const replaced = new Map();
  for (const [i, block] of mermaid.entries()) {
    const contents = source.lines.slice(block.start, block.end - 1).join("\n") + "\n";
    const svg = await renderSvg(browser, contents, names[i]);
    diagramWidths.set(`${names[i]}.png`, Number(svg.match(/<svg[^>]*\swidth="(\d+)"/)?.[1] ?? 0));
    writeFileSync(join(out, example, `${names[i]}.svg`), svg);
    writeFileSync(join(out, example, `${names[i]}.png`), await renderPng(browser, svg));
    packFiles.add(`${example}/${names[i]}.svg`);
    packFiles.add(`${example}/${names[i]}.png`);
    const alt = names[i].slice(example.length + 1).replaceAll("-", " ");
    replaced.set(block.start, { end: block.end,
      line: `[![${example}: ${alt}](${names[i]}.png)](${names[i]}.svg)` });
  }
  return replaced;
}

// The lines from first to last (numbered from 1) that a page shows: the
// diagrams as images, and no HTML comment, which would give away an
// exercise's kind or outcome in the Markdown.
function shown(source, first, last, diagrams, skip = () => false) {
  const kept = [];
  for (let n = first; n <= last; n++) {
    const diagram = diagrams.get(n);
    if (diagram) {
      kept.push(diagram.line);
      n = diagram.end;
      continue;
    }
    if (skip(n) || (!source.scanned.inBlock[n] && isComment(source.lines[n - 1]))) {
      continue;
    }
    kept.push(source.lines[n - 1]);
  }
  return kept;
}

for (const example of examples) {
  const readme = join(root, example, "README.md");
  if (!existsSync(readme)) {
    fail(`${example} has no README.md`);
  }
  mkdirSync(join(out, example), { recursive: true });
  const source = readSource(readme);
  const diagrams = await withDiagrams(example, source);
  const found = exercises(source.lines, source.scanned);
  for (const exercise of found) {
    if (exercise.detailsStart === 0 || exercise.detailsEnd === 0) {
      fail(`${readme}: line ${exercise.heading.line}: the exercise has no <details> section that hides its answer`);
    }
  }
  const inAnswer = (n) => found.some((e) => n >= e.detailsStart && n <= e.detailsEnd);
  const title = source.scanned.headings[0];
  const titleLine = title ? title.line : 0;

  // The handout: the README without its answers, and a word on where the
  // code is, after the title.
  const handout = shown(source, 1, source.lines.length, diagrams, inAnswer);
  const codeNote = "The code of this example is in the folder [`code/`](code/CMakeLists.txt) beside " +
    "this page: where this page says \"this folder\", it means that one.";
  if (titleLine > 0) {
    handout.splice(handout.indexOf(source.lines[titleLine - 1]) + 1, 0, "", codeNote);
  } else {
    handout.unshift(codeNote, "");
  }
  pages.push({ path: `${example}/handout.md`, sourceDir: join(root, example), lines: handout,
    title: title ? plainText(title.text) : example });

  // The answers, each under its exercise's heading, with a link back.
  const answers = [`# Answers: ${title ? title.text : example}`];
  for (const exercise of found) {
    // The answer starts after the line that ends its <summary>.
    let summaryEnd = exercise.detailsStart;
    while (summaryEnd < exercise.detailsEnd && !/<\/summary>/.test(source.lines[summaryEnd - 1])) {
      summaryEnd++;
    }
    const body = summaryEnd < exercise.detailsEnd ? summaryEnd + 1 : exercise.detailsStart + 1;
    const lines = shown(source, body, exercise.detailsEnd - 1, diagrams);
    while (lines.length > 0 && lines[0].trim() === "") {
      lines.shift();
    }
    while (lines.length > 0 && lines.at(-1).trim() === "") {
      lines.pop();
    }
    // The link is written as the README's own, which leads to the handout.
    answers.push("", `## ${exercise.heading.text}`, "",
      `[The exercise](README.md#${anchorOf(plainText(exercise.heading.text))})`, "", ...lines);
  }
  pages.push({ path: `${example}/answers.md`, sourceDir: join(root, example), lines: answers,
    title: `Answers: ${title ? plainText(title.text) : example}`, handout: `${example}/handout.md` });

  // The assignment sheet: the "Your turn" section, where there is one.
  const yourTurn = source.scanned.headings.find((h) => h.level === 2 && /^your turn\b/i.test(plainText(h.text)));
  if (yourTurn) {
    const end = sectionEnd(source.scanned, yourTurn, source.lines.length);
    pages.push({ path: `${example}/assignment.md`, sourceDir: join(root, example),
      lines: [`# Your turn: \`${example}\``, ...shown(source, yourTurn.line + 1, end, diagrams)],
      title: `Your turn: ${example}`, handout: `${example}/handout.md` });
  }

  // The code, without the README, and with the licence.
  const code = filesOf(join(root, example), ["README.md"]);
  for (const file of code) {
    mkdirSync(dirname(join(out, example, "code", file)), { recursive: true });
    cpSync(join(root, example, file), join(out, example, "code", file));
    packFiles.add(`${example}/code/${file}`);
  }
  writeFileSync(join(out, example, "code", "LICENSE"), licenceText);
  packFiles.add(`${example}/code/LICENSE`);
}

// The index: the map, a link to every page of each example, the
// checklist, the lesson plan and the licence.
{
  const readmeTitle = readSource(join(root, "README.md")).scanned.headings[0];
  const map = guideMap();
  const checklist = guideSection(/^which relationship is which$/i, "Which relationship is which");
  const plan = guideSection(/lesson plan/i, "lesson plan");
  const relativeLinks = (section) => {
    // The sections' links start from their guide's folder, which is the
    // project's root, as the index's do.
    if (dirname(section.path) !== root) {
      fail(`${section.path} is not at the project's root`);
    }
    return section.lines;
  };
  const rows = examples.map((example) => {
    const assignment = pages.some((page) => page.path === `${example}/assignment.md`)
      ? `[assignment](${example}/assignment.md)` : "";
    return `| \`${example}\` | [handout](${example}/handout.md) | [code](${example}/code/CMakeLists.txt) | ${assignment} |`;
  });
  const lines = [
    `# ${readmeTitle ? readmeTitle.text : "Course"}: the course pack`,
    "",
    "## The examples",
    "",
    ...relativeLinks(map),
    "",
    "## Handouts",
    "",
    "Each example's handout gives its exercises without their answers; its code is the folder",
    "`code/` beside it, which builds on its own.",
    "",
    "| Example | Handout | Code | Assignment |",
    "|---|---|---|---|",
    ...rows,
    "",
    `## ${checklist.heading}`,
    ...relativeLinks(checklist),
    "",
    `## ${plan.heading}`,
    ...relativeLinks(plan),
    "",
    "## Licence",
    "",
    `The code and the documentation are under the ${licenceName}: see [LICENSE.txt](LICENSE.txt).`,
  ];
  pages.push({ path: "index.md", sourceDir: root, lines, title: readmeTitle ? plainText(readmeTitle.text) : "Course" });
}
await browser.close();

for (const page of pages) {
  packFiles.add(page.path);
}

// The anchors of each page, as the web host would give its headings.
const anchors = new Map();
for (const page of pages) {
  page.markdown = footnotesAsNotes(page.lines).join("\n") + "\n";
  anchors.set(page.path, new Set(withHeadingIds(renderHtml(settings.cmarkGfm, page.markdown)).ids));
}

// Where a link of a page leads in the pack, as a path from the pack's root
// and an anchor, or null if the pack does not hold what it leads to.
function target(page, destination) {
  const hash = destination.indexOf("#");
  const path = hash < 0 ? destination : destination.slice(0, hash);
  const anchor = hash < 0 ? "" : destination.slice(hash + 1);
  const withAnchor = (to) => (anchor === "" || anchors.get(to)?.has(decodeURIComponent(anchor)) ? { to, anchor } : null);
  if (/^[a-z][a-z0-9+.-]*:/i.test(path) || path.startsWith("/")) {
    return null;
  }
  if (path === "") {
    // On the same page, or, from the answers or the assignment, on the
    // handout.
    return withAnchor(page.path) ?? (page.handout ? withAnchor(page.handout) : null);
  }
  // A file the pack itself made for this page, such as a diagram.
  const inPack = posix.normalize(posix.join(posix.dirname(page.path), path));
  if (packFiles.has(inPack)) {
    return inPack.endsWith(".md") ? withAnchor(inPack) : { to: inPack, anchor: "" };
  }
  const file = resolve(page.sourceDir, decodeURIComponent(path));
  const fromRoot = relative(root, file).split(sep).join("/");
  if (fromRoot === "README.md" || fromRoot === "TEACHING.md") {
    return withAnchor("index.md");
  }
  if (fromRoot === "LICENSE") {
    return { to: "LICENSE.txt", anchor: "" };
  }
  const [first, ...rest] = fromRoot.split("/");
  if (examples.includes(first)) {
    if (rest.join("/") === "README.md") {
      return withAnchor(`${first}/handout.md`);
    }
    const code = `${first}/code/${rest.join("/")}`;
    if (packFiles.has(code)) {
      return { to: code, anchor: "" };
    }
    // A folder of the example's code: its first file.
    const folder = [...packFiles].find((file) => file.startsWith(`${code}/`));
    if (rest.length > 0 && folder && existsSync(file) && statSync(file).isDirectory()) {
      return { to: folder, anchor: "" };
    }
  }
  return null;
}

// The page's Markdown with each link made relative within the pack, to the
// Markdown pages (for the .md) or to the HTML pages (for the .html).
function linked(page, extension) {
  const links = linksOf(settings.cmarkGfm, page.markdown);
  const bytes = Buffer.from(page.markdown, "utf8");
  const pieces = [];
  let at = 0;
  for (const link of links) {
    if (link.start < at) {
      continue;  // an image inside a link already written
    }
    const found = target(page, link.destination);
    let written;
    if (found === null) {
      written = link.text;
    } else {
      let to = found.to;
      if (to.endsWith(".md")) {
        to = to.slice(0, -3) + extension;
      }
      let destination = posix.relative(posix.dirname(page.path), to);
      if (found.to === page.path) {
        destination = "";
      }
      destination += found.anchor === "" ? "" : `#${found.anchor}`;
      const prefix = link.kind === "image" ? "!" : "";
      written = `${prefix}[${link.text}](${destination.replace(/[ ()]/g, encodeURIComponent)})`;
      if (written === bytes.subarray(link.start, link.end).toString("utf8")) {
        continue;
      }
    }
    pieces.push(bytes.subarray(at, link.start).toString("utf8"), written);
    at = link.end;
  }
  pieces.push(bytes.subarray(at).toString("utf8"));
  return pieces.join("");
}

function escapeHtml(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

for (const page of pages) {
  const toRoot = "../".repeat(page.path.split("/").length - 1);
  writeFileSync(join(out, page.path), `${linked(page, ".md")}\n---\n\n${footer(toRoot)}`);
  // In the HTML the notice stands after the footnotes too.
  const body = withHeadingIds(renderHtml(settings.cmarkGfm, linked(page, ".html"))).html
    .replace(/<img src="([^"/]+\.png)"/g, (img, png) =>
      (diagramWidths.get(png) ? `${img} width="${diagramWidths.get(png)}"` : img));
  const notice = renderHtml(settings.cmarkGfm, footer(toRoot));
  writeFileSync(join(out, page.path.replace(/\.md$/, ".html")),
    `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(page.title)}</title>
<link rel="stylesheet" href="${toRoot}style.css">
</head>
<body>
<main class="page">
${body}</main>
<footer class="page">
${notice}</footer>
</body>
</html>
`);
}
console.log(`course pack: ${pages.length} pages and ${[...packFiles].filter((f) => /\.svg$/.test(f)).length} diagrams in ${out}`);
