// Checks Markdown files in a real browser, as the project's web host shows
// them.
//
//   node browser_checks.mjs diagrams <settings> <out-dir> <file.md>...
//   node browser_checks.mjs layout <settings> <file.md>...
//
// diagrams  renders every Mermaid block of each file to SVG, with its text
//           as SVG text, and to PNG, as <out-dir>/<name>.svg and .png,
//           named after the file and what the diagram shows (see
//           tools/course/diagrams.mjs), and fails, naming the file and the
//           line, for any block that does not parse or render, and for a
//           diagram that a class cannot read on a 1280x720 slide: a class
//           diagram's role name or multiplicity that stands partly outside
//           the picture or under a class's box, or overlaps another label,
//           and any such label, or any text of a sequence diagram, below
//           14 px high there (see labelsOnSlide in diagrams.mjs).
// layout    renders each file to HTML with cmark-gfm and the Markdown
//           stylesheet github-markdown-css, in an article as wide as the
//           web host gives a README,
//           and fails, naming the file and the table's first header or the
//           code line, for any table or code block that scrolls sideways.
//           Mermaid blocks are left out: the web host draws them as
//           diagrams.
//
// <settings> is a JSON file: {"root": the project's folder, "chromium": path,
// "cmarkGfm": path, "stylesheet": path}. Each file is read by cmark-gfm,
// the web host's own Markdown parser, whose HTML marks each block with the
// lines it came from (--sourcepos).

import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, relative } from "node:path";

import puppeteer from "puppeteer";

import { diagramNames, labelsOnSlide, renderPng, renderSvg, slide } from "../../tools/course/diagrams.mjs";

// The web host shows a README in an article 1012 pixels wide, 32 of them
// padding on each side.
const articleWidth = 1012;
const articlePadding = 32;

const [mode, settingsFile, ...rest] = process.argv.slice(2);
if (!["diagrams", "layout"].includes(mode) || settingsFile === undefined) {
  console.error("usage: browser_checks.mjs diagrams|layout <settings> ...");
  process.exit(2);
}
const settings = JSON.parse(readFileSync(settingsFile, "utf8"));

// Chromium refuses to start as root without --no-sandbox, which turns off its
// protection, so it is passed only then. The other flags keep it from
// reaching for the network at start.
const args = [
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const browser = await puppeteer.launch({
  executablePath: settings.chromium,
  headless: true,
  args,
});

// A file as the web host renders it to HTML, each block marked with its lines.
function html(file) {
  return execFileSync(
    settings.cmarkGfm,
    ["--unsafe", "--sourcepos", "-e", "table", "-e", "strikethrough", "-e", "autolink",
      "-e", "tagfilter", "-e", "tasklist", file],
    { encoding: "utf8" });
}

// The Mermaid blocks of a file, each with the line of its opening fence and
// its text, as the browser reads them from cmark-gfm's HTML.
async function mermaidBlocks(page, file) {
  await page.setContent(html(file), { waitUntil: "load" });
  return page.$$eval("pre[data-sourcepos] > code.language-mermaid", (codes) =>
    codes.map((code) => ({
      line: Number.parseInt(code.parentElement.dataset.sourcepos, 10),
      contents: code.textContent,
    })));
}

async function renderDiagrams(outDir, files) {
  mkdirSync(outDir, { recursive: true });
  const failures = [];
  const sizes = [];
  let rendered = 0;
  const page = await browser.newPage();
  for (const file of files) {
    // Named after the file's folder in the project, with "-" for "/" (and
    // the file's name, if it is not a README), and what each diagram
    // shows: many_to_many-class-diagram-composition.svg, and .png.
    const path = relative(settings.root, file).replace(/\.md$/, "").replace(/(^|\/)README$/, "")
      .replaceAll("/", "-") || "README";
    const blocks = await mermaidBlocks(page, file);
    const names = diagramNames(path, blocks);
    for (const [i, block] of blocks.entries()) {
      try {
        const svg = await renderSvg(browser, block.contents, names[i]);
        writeFileSync(join(outDir, `${names[i]}.svg`), svg);
        writeFileSync(join(outDir, `${names[i]}.png`), await renderPng(browser, svg));
        rendered++;
        const onSlide = await labelsOnSlide(browser, svg);
        for (const fault of onSlide.faults) {
          failures.push(`${file}: line ${block.line}: ${names[i]}: ${fault}`);
        }
        if (onSlide.labels.length > 0) {
          const smallest = Math.min(...onSlide.labels.map((label) => label.height));
          sizes.push(`${names[i]}: ${onSlide.labels.length} labels, the smallest ` +
            `${smallest.toFixed(1)} px high on a ${slide.width}x${slide.height} slide`);
        }
      } catch (error) {
        failures.push(`${file}: line ${block.line}: the diagram does not render:\n${error.message}`);
      }
    }
  }
  return { failures, summary: [...sizes, `${rendered} diagrams rendered to ${outDir}`].join("\n") };
}

async function checkLayout(files) {
  const stylesheet = readFileSync(settings.stylesheet, "utf8");
  const page = await browser.newPage();
  await page.setViewport({ width: articleWidth + 200, height: 800 });
  const failures = [];
  const counts = [];
  for (const file of files) {
    await page.setContent(
      `<!doctype html><html><head><meta charset="utf-8">
       <style>${stylesheet}</style>
       <style>
         body { margin: 0; }
         .markdown-body { box-sizing: border-box; width: ${articleWidth}px;
                          padding: ${articlePadding}px; }
       </style></head>
       <body><article class="markdown-body">${html(file)}</article></body></html>`,
      { waitUntil: "load" });
    // What scrolls sideways: each table by its first header cell, each code
    // block by its longest line.
    const found = await page.evaluate(() => {
      const wide = (element) => element.scrollWidth > element.clientWidth;
      const tables = [...document.querySelectorAll("table")];
      const blocks = [...document.querySelectorAll("pre")].filter(
        (pre) => !pre.querySelector("code.language-mermaid"));
      return {
        tables: tables.length,
        blocks: blocks.length,
        wide: [
          ...tables.filter(wide).map((table) => {
            const header = [...table.querySelectorAll("th")]
              .map((th) => th.textContent.trim())
              .find((text) => text !== "");
            return `a table is ${table.scrollWidth - table.clientWidth} px wider than the page: ` +
              `its first header is "${header ?? ""}"`;
          }),
          ...blocks.filter(wide).map((pre) => {
            const lines = pre.textContent.split("\n");
            const longest = lines.reduce((a, b) => (b.length > a.length ? b : a), "");
            return `a code block is ${pre.scrollWidth - pre.clientWidth} px wider than the page: ` +
              `its longest line is "${longest}"`;
          }),
        ],
      };
    });
    const count = (n, what) => `${n} ${what}${n === 1 ? "" : "s"}`;
    counts.push(`${file}: ${count(found.tables, "table")} and ` +
      `${count(found.blocks, "code block")} checked`);
    failures.push(...found.wide.map((message) => `${file}: ${message}`));
  }
  return { failures, summary: counts.join("\n") };
}

let result;
try {
  result = mode === "diagrams" ? await renderDiagrams(rest[0], rest.slice(1)) : await checkLayout(rest);
} finally {
  await browser.close();
}
if (result.failures.length > 0) {
  console.error(result.failures.join("\n"));
  process.exit(1);
}
console.log(result.summary);
