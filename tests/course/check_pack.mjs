// Checks a course pack as a learner's browser and a slide program meet it,
// after copying it to a fresh folder, so that nothing in it can lean on
// where it was written.
//
//   node check_pack.mjs <settings.json>
//
// <settings.json>: {"pack": the pack's folder, "root": the project (or
// fixture) it was written from, "examples": [...], "chromium": path,
// "cmarkGfm": path, "rsvgConvert": path}.
//
// It fails, naming the page and what is wrong, when:
// - a page of an example, or the index, is missing, or the index has no
//   link to a handout, or an example with a "Your turn" section has no
//   assignment sheet;
// - a link, image or stylesheet of a page, HTML or Markdown, is not
//   relative, leads outside the pack or to nothing, or to an anchor that
//   its page does not have; an image does not load;
// - a heading of an HTML page has no id; a page keeps a Mermaid block; a
//   page has no licence notice at its foot;
// - an SVG holds a <foreignObject>, or a class diagram does not hold each
//   class's name as <text>, or its text would be smaller than 14 pixels on
//   a 1280x720 slide; drawn by librsvg, an SVG shows (almost) nothing, or a
//   bar chart's bars are too pale to see; a PNG is missing or narrower
//   than 1920 pixels;
// - a page other than the answer key states an exercise's outcome (its
//   <!-- outcome: --> markers) before the exercise's heading, or, on a page without that heading,
//   anywhere; a handout states one anywhere, or keeps a line of prose of an
//   answer;
// - an example's code/ folder has no CMakeLists.txt, or holds its README.

import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer";

import { exercises, linesOf, linksOf, plainText, scan } from "../../tools/course/markdown.mjs";

const settings = JSON.parse(readFileSync(process.argv[2], "utf8"));
const failures = [];
const fail = (where, message) => failures.push(`${where}: ${message}`);

const fresh = mkdtempSync(join(tmpdir(), "course-pack-"));
const pack = join(fresh, "course");
cpSync(resolve(settings.pack), pack, { recursive: true });

function filesOf(folder) {
  const files = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) {
      files.push(...filesOf(path));
    } else {
      files.push(path);
    }
  }
  return files;
}
const files = filesOf(pack);
const name = (file) => relative(pack, file).split(sep).join("/");
const ofKind = (extension) => files.filter((file) => file.endsWith(extension)).sort();

// The pages each example and the index must have.
for (const page of ["index.md", "index.html", "LICENSE.txt"]) {
  if (!existsSync(join(pack, page))) {
    fail(page, "is missing");
  }
}
for (const example of settings.examples) {
  for (const page of ["handout.md", "handout.html", "answers.md", "answers.html", "code/CMakeLists.txt"]) {
    if (!existsSync(join(pack, example, page))) {
      fail(`${example}/${page}`, "is missing");
    }
  }
  // An example whose README has a "Your turn" section has its assignment
  // sheet.
  const readme = join(settings.root, example, "README.md");
  if (existsSync(readme) && /^## Your turn\b/im.test(readFileSync(readme, "utf8")) &&
      !existsSync(join(pack, example, "assignment.html"))) {
    fail(`${example}/assignment.html`, "is missing, though the README has a \"Your turn\" section");
  }
  if (existsSync(join(pack, example, "code", "README.md"))) {
    fail(`${example}/code/README.md`, "is in the pack: the code is handed out without its README");
  }
}

const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: settings.chromium, headless: true, args });
const page = await browser.newPage();
// A blank HTML page, where a canvas reads a PNG's pixels.
const pixels = await browser.newPage();

// Each HTML page's ids, for the anchors that links lead to.
const ids = new Map();
// Each link to check once every page is read: from which file, to what.
const references = [];

let checkedLinks = 0;
for (const file of ofKind(".html")) {
  const response = await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
  if (!response) {
    fail(name(file), "does not open");
    continue;
  }
  const found = await page.evaluate(() => ({
    links: [...document.querySelectorAll("a[href]")].map((a) => a.getAttribute("href")),
    images: [...document.images].map((img) => ({
      src: img.getAttribute("src"),
      loaded: img.complete && img.naturalWidth > 0,
    })),
    sheets: [...document.querySelectorAll("link[href], script[src]")]
      .map((element) => element.getAttribute("href") ?? element.getAttribute("src")),
    unnamed: [...document.querySelectorAll("h1, h2, h3, h4, h5, h6")]
      .filter((heading) => heading.id === "").map((heading) => heading.textContent.trim()),
    ids: [...document.querySelectorAll("[id]")].map((element) => element.id),
    mermaid: document.querySelectorAll("code.language-mermaid").length,
    footer: document.querySelector("footer")?.textContent ?? "",
    footerLinks: [...document.querySelectorAll("footer a[href]")].map((a) => a.getAttribute("href")),
  }));
  ids.set(name(file), new Set(found.ids));
  if (name(file) === "index.html") {
    for (const example of settings.examples) {
      if (!found.links.includes(`${example}/handout.html`)) {
        fail("index.html", `has no link to ${example}/handout.html`);
      }
    }
  }
  for (const heading of found.unnamed) {
    fail(name(file), `the heading "${heading}" has no id, so no link can jump to it`);
  }
  if (found.mermaid > 0) {
    fail(name(file), `${found.mermaid} Mermaid blocks are left as text`);
  }
  if (!/licen[cs]e/i.test(found.footer) || !found.footerLinks.some((link) => /LICENSE\.txt$/.test(link))) {
    fail(name(file), "has no licence notice, with a link to LICENSE.txt, at its foot");
  }
  for (const image of found.images) {
    if (!image.loaded) {
      fail(name(file), `the image ${image.src} does not load`);
    }
  }
  for (const link of [...found.links, ...found.images.map((image) => image.src), ...found.sheets]) {
    references.push({ from: file, link });
  }
}

for (const file of ofKind(".md")) {
  const text = readFileSync(file, "utf8");
  const lines = linesOf(text);
  const scanned = scan(lines);
  if (scanned.blocks.some((block) => block.info === "mermaid")) {
    fail(name(file), "keeps a Mermaid block");
  }
  const last = lines.filter((line) => line.trim() !== "").at(-1) ?? "";
  if (!/licen[cs]e/i.test(last) || !/\]\((\.\.\/)*LICENSE\.txt\)/.test(last)) {
    fail(name(file), "has no licence notice, with a link to LICENSE.txt, at its foot");
  }
  for (const link of linksOf(settings.cmarkGfm, text)) {
    references.push({ from: file, link: link.destination, markdown: true });
  }
}

// Every reference is relative, stays in the pack, and leads to a file and,
// for an anchor, to an element of that id: in a Markdown page's case, in
// the HTML page of the same name, whose ids are the web host's anchors.
for (const { from, link, markdown } of references) {
  checkedLinks++;
  const where = name(from);
  if (/^[a-z][a-z0-9+.-]*:/i.test(link) || link.startsWith("/")) {
    fail(where, `the link ${link} is not relative`);
    continue;
  }
  const hash = link.indexOf("#");
  const path = decodeURIComponent(hash < 0 ? link : link.slice(0, hash));
  const anchor = hash < 0 ? "" : decodeURIComponent(link.slice(hash + 1));
  const target = path === "" ? from : resolve(dirname(from), path);
  const inPack = relative(pack, target);
  if (inPack.startsWith("..") || resolve(pack, inPack) !== target) {
    fail(where, `the link ${link} leads outside the pack`);
    continue;
  }
  if (!existsSync(target)) {
    fail(where, `the link ${link} leads to no file`);
    continue;
  }
  if (anchor !== "") {
    const html = name(target).replace(/\.md$/, ".html");
    if (markdown && !target.endsWith(".md") && !target.endsWith(".html")) {
      fail(where, `the link ${link} has an anchor into a file that is not a page`);
    } else if (!ids.get(html)?.has(anchor)) {
      fail(where, `the link ${link} leads to no heading "${anchor}" of ${name(target)}`);
    }
  }
}

// The diagrams.
function pngWidth(file) {
  const bytes = readFileSync(file);
  return bytes.toString("latin1", 1, 4) === "PNG" ? bytes.readUInt32BE(16) : 0;
}

// Of the pixels of a PNG, the share darker than a luminance (0 black, 1
// white), read in the browser from a data: address, which it lets a canvas
// read.
async function darkShare(png, below) {
  return pixels.evaluate(async (data, below) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    context.fillStyle = "white";
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let dark = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const luminance = (0.2126 * pixels[i] + 0.7152 * pixels[i + 1] + 0.0722 * pixels[i + 2]) / 255;
      if (luminance < below) {
        dark++;
      }
    }
    return dark / (pixels.length / 4);
  }, png.toString("base64"), below);
}

let checkedDiagrams = 0;
for (const file of ofKind(".svg")) {
  checkedDiagrams++;
  const where = name(file);
  const text = readFileSync(file, "utf8");
  if (text.includes("<foreignObject")) {
    fail(where, "holds its text in <foreignObject>, which librsvg and most slide programs do not draw");
  }
  const png = file.replace(/\.svg$/, ".png");
  if (!existsSync(png)) {
    fail(where, "has no PNG beside it");
  } else if (pngWidth(png) < 1920) {
    fail(name(png), `is ${pngWidth(png)} pixels wide, less than a 1920-pixel slide`);
  }
  await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
  const drawn = await page.evaluate(() => {
    const svg = document.documentElement;
    const view = svg.viewBox.baseVal;
    return {
      kind: svg.getAttribute("aria-roledescription") ?? "",
      width: view.width,
      height: view.height,
      classes: [...svg.querySelectorAll("g.node[id*='classId-']")].map((node) => ({
        name: node.id.replace(/^.*classId-(.*)-\d+$/, "$1"),
        texts: [...node.querySelectorAll("text")].map((element) => element.textContent.trim()),
      })),
      smallestText: Math.min(...[...svg.querySelectorAll("text")]
        .map((element) => Number.parseFloat(getComputedStyle(element).fontSize))),
    };
  });
  if (drawn.kind.startsWith("class")) {
    if (drawn.classes.length === 0) {
      fail(where, "is a class diagram that draws no class");
    }
    for (const drawnClass of drawn.classes) {
      if (!drawnClass.texts.includes(drawnClass.name)) {
        fail(where, `the class ${drawnClass.name} has no <text> of its name`);
      }
    }
    const scale = Math.min(1280 / drawn.width, 720 / drawn.height);
    const onSlide = drawn.smallestText * scale;
    if (!(onSlide >= 14)) {
      fail(where, `its smallest text is ${onSlide.toFixed(1)} pixels high on a 1280x720 slide, below 14`);
    }
  }
  // As librsvg draws it: some of it dark enough to read, and a bar
  // chart's bars dark enough to see.
  const drawnByRsvg = execFileSync(settings.rsvgConvert, ["-w", "1280", "-b", "white", file]);
  const dark = await darkShare(drawnByRsvg, 0.5);
  if (dark < 0.002) {
    fail(where, `drawn by librsvg, only ${(dark * 100).toFixed(2)}% of it is dark: its text and lines do not show`);
  }
  if (drawn.kind === "xychart") {
    const bars = await darkShare(drawnByRsvg, 0.6);
    if (bars < 0.08) {
      fail(where, `drawn by librsvg, ${(bars * 100).toFixed(1)}% of the chart is dark: its bars are too pale to see`);
    }
  }
}

// No page states an exercise's outcome before the exercise: the outcomes
// are read from the example's README, the pages as the browser shows them.
let checkedOutcomes = 0;
const normal = (text) => plainText(text).replace(/\s+/g, " ");
for (const example of settings.examples) {
  const readme = join(settings.root, example, "README.md");
  if (!existsSync(readme)) {
    continue;
  }
  const lines = linesOf(readFileSync(readme, "utf8"));
  const scanned = scan(lines);
  const all = exercises(lines, scanned);
  // The handout keeps no answer: no line of prose of an answer's section.
  const handout = join(pack, example, "handout.md");
  if (existsSync(handout)) {
    const shown = new Set(linesOf(readFileSync(handout, "utf8")).map((line) => line.trim()));
    for (const exercise of all) {
      const leftIn = lines.slice(exercise.detailsStart, Math.max(exercise.detailsStart, exercise.detailsEnd - 1))
        .filter((line, i) => !scanned.inBlock[exercise.detailsStart + 1 + i] &&
          line.trim().length >= 30 && !/^\s*</.test(line))
        .find((line) => shown.has(line.trim()));
      if (leftIn !== undefined) {
        fail(`${example}/handout.md`, `the answer to "${normal(exercise.heading.text)}" is left in: "${leftIn.trim()}"`);
      }
    }
  }
  const found = all.filter((exercise) => exercise.outcomes.length > 0);
  // The answers page is the answer key: it states every outcome, each
  // under its exercise's heading, after the answers of the exercises before
  // it, so it is not read here; the questions are on the handout.
  const pages = ["handout.html", "assignment.html"].map((page) => `${example}/${page}`)
    .concat(["index.html"]).filter((page) => existsSync(join(pack, page)));
  for (const pagePath of pages) {
    await page.goto(pathToFileURL(join(pack, pagePath)).href, { waitUntil: "load" });
    for (const exercise of found) {
      const headingText = normal(exercise.heading.text);
      const before = await page.evaluate((headingText) => {
        const heading = [...document.querySelectorAll("h1, h2, h3, h4, h5, h6")]
          .find((element) => element.textContent.replace(/\s+/g, " ").trim() === headingText);
        const range = document.createRange();
        range.setStart(document.body, 0);
        if (heading) {
          range.setEndBefore(heading);
        } else {
          range.setEndAfter(document.body.lastChild);
        }
        return { heading: heading !== undefined, text: range.toString() };
      }, headingText);
      // A handout states no outcome at all: its answers are left out.
      const handoutText = pagePath.endsWith("/handout.html")
        ? await page.evaluate(() => document.body.textContent) : "";
      for (const outcome of exercise.outcomes) {
        checkedOutcomes++;
        if (normal(handoutText).includes(normal(outcome)) && !normal(before.text).includes(normal(outcome))) {
          fail(pagePath, `states the outcome "${outcome}" of the exercise "${headingText}", after the exercise; a handout holds no answer`);
        }
        if (normal(before.text).includes(normal(outcome))) {
          fail(pagePath, `states the outcome "${outcome}" of the exercise "${headingText}" ` +
            (before.heading ? "before the exercise" : "and does not hold the exercise"));
        }
      }
    }
  }
}

await browser.close();
rmSync(fresh, { recursive: true, force: true });
if (failures.length > 0) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log(`course pack ${settings.pack}, copied to a fresh folder: ` +
  `${ofKind(".html").length} HTML and ${ofKind(".md").length} Markdown pages, ${checkedLinks} links, ` +
  `${checkedDiagrams} diagrams and ${checkedOutcomes} outcomes checked`);
