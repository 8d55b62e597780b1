// Opens a page of main's objects in Chromium and steps through it.
//
//   node page_check.mjs <chromium> <recording.json> <page.html> [<name>]
//
// Fails, saying where, unless: the page is titled with <name>, or else the
// recording's name (a learner's copy is named mine/<example>); it loads and steps through every
// step, forward with the right arrow key and the Next button, back with the
// left arrow key, without an error on the console or a failed script; each
// step shows one picture, its line marked in the source; the picture draws
// every object of the step, or counts it among those not drawn; each
// dangling pointer is a red arrow to a crossed-out box of the object that
// has ended, and that box is red; each expired weak_ptr is a grey dashed
// arrow, not red, to such a box, which is grey if no pointer dangles to it.
// In a wide window and in a narrow one, the page does not scroll sideways,
// the source and the picture do not overlap, and every object drawn lies
// inside the picture's pane, which scrolls where the picture is wider.

import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer";

const [chromium, recordingFile, pageFile, name] = process.argv.slice(2);
if (pageFile === undefined) {
  console.error("usage: page_check.mjs <chromium> <recording.json> <page.html> [<name>]");
  process.exit(2);
}
const recording = JSON.parse(readFileSync(recordingFile, "utf8"));

// Chromium refuses to start as root without --no-sandbox, which turns off its
// protection, so it is passed only then.
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
const failures = [];
try {
  const page = await browser.newPage();
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") {
      failures.push(`the console says (${message.type()}): ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => failures.push(`a script failed: ${error.message}`));
  page.on("requestfailed", (request) => failures.push(`a request failed: ${request.url()}`));
  const wide = { width: 1280, height: 800 };
  const narrow = { width: 560, height: 800 };
  await page.setViewport(wide);
  await page.goto(pathToFileURL(pageFile).href, { waitUntil: "load" });
  const title = `${name ?? recording.example}: the objects of main`;
  const titles = await page.evaluate(() => [document.title,
    document.querySelector("h1").textContent]);
  if (titles[0] !== title || titles[1] !== title) {
    failures.push(`the page is titled ${JSON.stringify(titles)}, not "${title}"`);
  }

  // What hides a part of the picture: the page itself scrolling sideways,
  // the source over the picture, or an object outside the picture's pane,
  // or a pane wider than its content that does not scroll.
  const layout = () => page.evaluate(() => {
    const problems = [];
    const root = document.documentElement;
    if (root.scrollWidth > window.innerWidth) {
      problems.push(`the page is ${root.scrollWidth} px wide in a window of ` +
        `${window.innerWidth} px`);
    }
    const source = document.getElementById("source");
    const pane = document.getElementById("picture");
    const box = (element) => element.getBoundingClientRect();
    const s = box(source);
    const p = box(pane);
    if (s.right > p.left + 0.5 && s.bottom > p.top + 0.5) {
      problems.push("the source and the picture overlap");
    }
    for (const [name, element] of [["source", source], ["picture", pane]]) {
      const overflow = getComputedStyle(element).overflowX;
      if (element.scrollWidth > element.clientWidth + 1 &&
          !["auto", "scroll"].includes(overflow)) {
        problems.push(`the ${name} is ${element.scrollWidth} px wide in a pane of ` +
          `${element.clientWidth} px that does not scroll (overflow-x: ${overflow})`);
      }
    }
    if (p.left < 0 || p.right > window.innerWidth + 0.5) {
      problems.push(`the picture's pane runs from ${p.left} to ${p.right} px, outside the window`);
    }
    const step = [...document.querySelectorAll(".step")].find((each) => !each.hidden);
    if (step !== undefined) {
      const left = p.left - pane.scrollLeft;
      const top = p.top - pane.scrollTop;
      for (const node of step.querySelectorAll("g.node")) {
        const n = box(node);
        if (n.left < left - 0.5 || n.right > left + pane.scrollWidth + 0.5 ||
            n.top < top - 0.5 || n.bottom > top + pane.scrollHeight + 0.5) {
          problems.push(`${node.querySelector("title").textContent} lies outside the ` +
            "picture's pane");
        }
      }
    }
    return problems;
  });

  // What the page shows now.
  const shown = () => page.evaluate(() => {
    const visible = [...document.querySelectorAll(".step")].filter((step) => !step.hidden);
    const step = visible[0];
    const ids = new Set();
    const ended = new Set();
    const colours = {};
    let notDrawn = 0;
    let danglingEdges = 0;
    let expiredEdges = 0;
    if (step !== undefined) {
      const prefix = `a_s${step.dataset.step}-`;
      for (const group of step.querySelectorAll("g[id]")) {
        if (group.id.startsWith(prefix)) {
          const id = group.id.slice(prefix.length);
          const node = group.closest("g.node");
          if (node !== null && node.classList.contains("ended")) {
            const struck = [...group.querySelectorAll("text")].some(
              (text) => text.getAttribute("text-decoration") === "line-through");
            if (struck) {
              ended.add(id);
              const border = node.querySelector(":scope > polygon[fill='none']");
              colours[id] = border === null ? null : border.getAttribute("stroke");
            }
          } else {
            ids.add(id);
          }
        }
      }
      for (const text of step.querySelectorAll("text")) {
        const more = /^\+ (\d+) more not drawn$/.exec(text.textContent.trim());
        if (more !== null) {
          notDrawn += Number(more[1]);
        }
      }
      for (const edge of step.querySelectorAll("g.edge.dangling path")) {
        if (edge.getAttribute("stroke") === "#d62728") {
          danglingEdges++;
        }
      }
      for (const edge of step.querySelectorAll("g.edge.expired path")) {
        if (edge.getAttribute("stroke") === "#7f8c8d" && edge.hasAttribute("stroke-dasharray")) {
          expiredEdges++;
        }
      }
    }
    return {
      visible: visible.length,
      number: step === undefined ? 0 : Number(step.dataset.step),
      marked: [...document.querySelectorAll("#source span.current")].map(
        (span) => Number(span.dataset.line)),
      where: document.getElementById("where").textContent,
      ids: [...ids],
      ended: [...ended],
      colours,
      notDrawn,
      danglingEdges,
      expiredEdges,
    };
  });

  // The ids that the step's pointers marked with this flag lead to.
  function markedOf(step, flag) {
    const found = [];
    const look = (value) => {
      if (Array.isArray(value)) {
        value.forEach(look);
      } else if (value !== null && typeof value === "object" && value[flag] === true) {
        found.push(value.pointer);
      }
    };
    Object.values(step.locals).forEach(look);
    step.objects.forEach((object) => Object.values(object.fields).forEach(look));
    return found;
  }

  async function expectStep(index, how) {
    const step = recording.steps[index];
    const now = await shown();
    const where = `step ${index + 1} (after line ${step.line}), reached ${how}`;
    if (now.visible !== 1 || now.number !== index + 1) {
      failures.push(`${where}: the page shows ${now.visible} pictures, step ${now.number}`);
      return;
    }
    if (now.marked.length !== 1 || now.marked[0] !== step.line) {
      failures.push(`${where}: the source marks lines ${JSON.stringify(now.marked)}`);
    }
    if (!now.where.includes(`Step ${index + 1} of ${recording.steps.length}`)) {
      failures.push(`${where}: the page says "${now.where}"`);
    }
    const expected = step.objects.map((object) => object.id);
    const strange = now.ids.filter((id) => !expected.includes(id));
    const counted = expected.length - now.ids.length;
    if (strange.length > 0 || counted !== now.notDrawn) {
      failures.push(`${where}: the picture draws ${JSON.stringify(now.ids)} and counts ` +
        `${now.notDrawn} more, of the objects ${JSON.stringify(expected)}`);
    }
    const dangling = markedOf(step, "dangling");
    const missing = [...new Set(dangling)].filter((id) => !now.ended.includes(id));
    if (missing.length > 0 || now.danglingEdges !== dangling.length) {
      failures.push(`${where}: ${dangling.length} pointers dangle, to ` +
        `${JSON.stringify(dangling)}; the picture has ${now.danglingEdges} red arrows and ` +
        `crosses out ${JSON.stringify(now.ended)}`);
    }
    for (const id of now.ended) {
      const colour = dangling.includes(id) ? "#c0392b" : "#7f8c8d";
      if (now.colours[id] !== colour) {
        failures.push(`${where}: the ended box of ${id} is drawn ${now.colours[id]}, not ` +
          `${colour}, as ${dangling.includes(id) ? "a pointer dangles to it" :
            "no pointer dangles to it"}`);
      }
    }
    for (const problem of await layout()) {
      failures.push(`${where}, in a window ${await page.evaluate(() => window.innerWidth)} px ` +
        `wide: ${problem}`);
    }
    const expired = markedOf(step, "expired");
    const unmarked = [...new Set(expired)].filter((id) => !now.ended.includes(id));
    if (unmarked.length > 0 || now.expiredEdges !== expired.length) {
      failures.push(`${where}: ${expired.length} weak_ptrs have expired, to ` +
        `${JSON.stringify(expired)}; the picture has ${now.expiredEdges} grey dashed arrows ` +
        `and crosses out ${JSON.stringify(now.ended)}`);
    }
  }

  const count = recording.steps.length;
  await expectStep(0, "on loading");
  for (let index = 1; index < count; index++) {
    if (index % 2 === 1) {
      await page.keyboard.press("ArrowRight");
      await expectStep(index, "with the right arrow key");
    } else {
      await page.click("#next");
      await expectStep(index, "with the Next button");
    }
  }
  await page.keyboard.press("ArrowRight");
  await expectStep(count - 1, "with the right arrow key at the last step");
  await page.setViewport(narrow);
  for (let index = count - 2; index >= 0; index--) {
    await page.keyboard.press("ArrowLeft");
    await expectStep(index, "with the left arrow key");
  }
  await page.click("#last");
  await expectStep(count - 1, "with the last-step button");
} finally {
  await browser.close();
}

if (failures.length > 0) {
  for (const failure of failures) {
    console.log(`FAIL: ${pageFile}: ${failure}`);
  }
  process.exit(1);
}
console.log(`${recording.example}: ${recording.steps.length} steps shown`);
