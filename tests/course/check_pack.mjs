// Checks the two course packs as a learner's browser and a slide program
// meet them, after copying them to a fresh folder; what can be checked in
// the files alone, check_pack.py checks.
//
//   node check_pack.mjs <settings.json>
//
// <settings.json>: the pack writer's settings (office.course): {"out": the
// folder of the packs, "chromium": path, "rsvgConvert": path, ...}.
//
// It fails, naming the pack, the page and what is wrong, when:
// - a page, opened with scripts off, has an image that does not load, or
//   an objects page shows no picture of a step; with scripts on, an objects
//   page does not show one step at a time with its buttons;
// - a class diagram does not hold each class's name as <text>; a label of
//   a class diagram, or a sequence diagram's text, is clipped, overlaps, or
//   is below 14 px high on a 1280x720 slide (labelsOnSlide, diagrams.mjs);
// - drawn by librsvg, an SVG shows (almost) nothing, or a bar chart's bars
//   are too pale to see; a diagram's PNG is missing or narrower than 1920
//   pixels.

import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative, sep } from "node:path";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer";

import { labelsOnSlide, pngWidth as slidePngWidth } from "../../tools/course/diagrams.mjs";

const settings = JSON.parse(readFileSync(process.argv[2], "utf8"));
const failures = [];
const fail = (where, message) => failures.push(`${where}: ${message}`);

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

const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: settings.chromium, headless: true, args });
// A page with scripts off, for the pages as a platform that strips scripts
// shows them; one with scripts on, for the step buttons and the SVGs; and a
// blank one, where a canvas reads a PNG's pixels.
const scriptless = await browser.newPage();
await scriptless.setJavaScriptEnabled(false);
const page = await browser.newPage();
const pixels = await browser.newPage();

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
    const data2 = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let dark = 0;
    for (let i = 0; i < data2.length; i += 4) {
      const luminance = (0.2126 * data2[i] + 0.7152 * data2[i + 1] + 0.0722 * data2[i + 2]) / 255;
      if (luminance < below) {
        dark++;
      }
    }
    return dark / (data2.length / 4);
  }, png.toString("base64"), below);
}

const counts = { pages: 0, images: 0, diagrams: 0, steps: 0 };
const fresh = mkdtempSync(join(tmpdir(), "course-packs-"));
try {
  for (const kind of ["students", "teachers"]) {
    const source = join(settings.out, kind);
    if (!existsSync(source)) {
      fail(kind, `${source} is missing`);
      continue;
    }
    const pack = join(fresh, kind);
    cpSync(source, pack, { recursive: true });
    const files = filesOf(pack);
    const name = (file) => `${kind}/${relative(pack, file).split(sep).join("/")}`;

    // Every page with scripts off: its images load; an objects page shows
    // each step's picture.
    for (const file of files.filter((f) => f.endsWith(".html")).sort()) {
      counts.pages++;
      await scriptless.goto(pathToFileURL(file).href, { waitUntil: "load" });
      const found = await scriptless.evaluate(() => ({
        images: [...document.images].map((img) => ({
          src: img.getAttribute("src"),
          loaded: img.complete && img.naturalWidth > 0,
          shown: img.getBoundingClientRect().height > 0,
        })),
        mermaid: document.querySelectorAll("code.language-mermaid").length,
      }));
      counts.images += found.images.length;
      for (const image of found.images.filter((i) => !i.loaded)) {
        fail(name(file), `the image ${image.src} does not load`);
      }
      if (found.mermaid > 0) {
        fail(name(file), `${found.mermaid} Mermaid blocks are left as text`);
      }
      if (file.endsWith(`${sep}objects.html`)) {
        const steps = found.images.filter((i) => /objects\/step-\d+\.svg$/.test(i.src));
        counts.steps += steps.length;
        if (steps.length === 0 || steps.some((i) => !i.shown)) {
          fail(name(file), "with scripts off, does not show every step's picture");
        }
      }
    }
    // An objects page with scripts on: one step at a time, with buttons.
    for (const file of files.filter((f) => f.endsWith(`${sep}objects.html`))) {
      await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
      const shown = await page.evaluate(() => ({
        buttons: document.querySelectorAll(".step-buttons button").length,
        visible: [...document.images].filter((img) => /step-\d+\.svg$/.test(img.src) &&
          img.getBoundingClientRect().height > 0).length,
      }));
      if (shown.buttons !== 2 || shown.visible !== 1) {
        fail(name(file), `with scripts on, shows ${shown.visible} steps and ${shown.buttons} ` +
          "buttons, not one step and its two buttons");
      }
    }

    // The diagrams: every SVG but the objects' pictures.
    for (const file of files.filter((f) => f.endsWith(".svg") && !f.includes(`${sep}objects${sep}`))) {
      counts.diagrams++;
      const where = name(file);
      const svg = readFileSync(file, "utf8");
      const png = file.replace(/\.svg$/, ".png");
      if (!existsSync(png)) {
        fail(where, "has no PNG beside it");
      } else if (pngWidth(png) < slidePngWidth) {
        fail(name(png), `is ${pngWidth(png)} pixels wide, less than a ${slidePngWidth}-pixel slide`);
      }
      await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
      const drawn = await page.evaluate(() => {
        const root = document.documentElement;
        return {
          kind: root.getAttribute("aria-roledescription") ?? "",
          classes: [...root.querySelectorAll("g.node[id*='classId-']")].map((node) => ({
            name: node.id.replace(/^.*classId-(.*)-\d+$/, "$1"),
            texts: [...node.querySelectorAll("text")].map((element) => element.textContent.trim()),
          })),
        };
      });
      if (drawn.kind.startsWith("class")) {
        if (drawn.classes.length === 0) {
          fail(where, "is a class diagram that draws no class");
        }
        for (const drawnClass of drawn.classes.filter((c) => !c.texts.includes(c.name))) {
          fail(where, `the class ${drawnClass.name} has no <text> of its name`);
        }
      }
      for (const fault of (await labelsOnSlide(browser, svg)).faults) {
        fail(where, fault);
      }
      // As librsvg draws it: some of it dark enough to read, and a bar
      // chart's bars dark enough to see.
      const byRsvg = execFileSync(settings.rsvgConvert, ["-w", "1280", "-b", "white", file]);
      const dark = await darkShare(byRsvg, 0.5);
      if (dark < 0.002) {
        fail(where, `drawn by librsvg, only ${(dark * 100).toFixed(2)}% of it is dark: its text ` +
          "and lines do not show");
      }
      if (drawn.kind === "xychart") {
        const bars = await darkShare(byRsvg, 0.6);
        if (bars < 0.08) {
          fail(where, `drawn by librsvg, ${(bars * 100).toFixed(1)}% of the chart is dark: its ` +
            "bars are too pale to see");
        }
      }
    }
  }
} finally {
  await browser.close();
  rmSync(fresh, { recursive: true, force: true });
}
if (failures.length > 0) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log(`course packs ${settings.out}, copied to a fresh folder and opened in Chromium: ` +
  `${counts.pages} pages with scripts off, ${counts.images} images, ${counts.steps} steps of ` +
  `objects and ${counts.diagrams} diagrams checked`);
