// Renders the Mermaid diagrams of the course packs in Chromium, for the
// pack writer (office.course), which reads the pages in Python.
//
//   node render.mjs <chromium> <request.json> <result.json>
//
// <request.json>: [{"prefix": a name, "out": a folder, "blocks": [the
// Mermaid text of each diagram, in its page's order]}, ...]. Each diagram is
// named as diagramNames names it (diagrams.mjs), from its prefix and what it
// shows, and written as <out>/<name>.svg and .png. <result.json> gets, for
// each request, [{"name": ..., "width": the SVG's width in CSS pixels}], in
// the order of its blocks. A diagram that does not render stops it, naming
// the prefix and the diagram's place.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import puppeteer from "puppeteer";

import { diagramNames, renderPng, renderSvg } from "./diagrams.mjs";

const [chromium, requestFile, resultFile] = process.argv.slice(2);
if (resultFile === undefined) {
  console.error("usage: node render.mjs <chromium> <request.json> <result.json>");
  process.exit(2);
}
const requests = JSON.parse(readFileSync(requestFile, "utf8"));

const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
const results = [];
let failed = false;
try {
  for (const request of requests) {
    mkdirSync(request.out, { recursive: true });
    const names = diagramNames(request.prefix, request.blocks.map((contents) => ({ contents })));
    const drawn = [];
    for (const [i, contents] of request.blocks.entries()) {
      try {
        const svg = await renderSvg(browser, contents, names[i]);
        writeFileSync(join(request.out, `${names[i]}.svg`), svg);
        writeFileSync(join(request.out, `${names[i]}.png`), await renderPng(browser, svg));
        drawn.push({ name: names[i], width: Number(svg.match(/<svg[^>]*\swidth="(\d+)"/)?.[1] ?? 0) });
      } catch (error) {
        console.error(`${request.prefix}: diagram ${i + 1} does not render:\n${error.message}`);
        failed = true;
      }
    }
    results.push(drawn);
  }
} finally {
  await browser.close();
}
if (failed) {
  process.exit(1);
}
writeFileSync(resultFile, JSON.stringify(results));
