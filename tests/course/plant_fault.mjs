// Plants one fault in a course pack that a careless change to the pack's
// writer would make, for the check to find.
//
//   node plant_fault.mjs <settings.json> <fault>
//
// Fails if the fault finds nothing to change, so that no case passes
// because its fault was never planted.

import { readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const [settingsFile, fault] = process.argv.slice(2);
const pack = resolve(JSON.parse(readFileSync(settingsFile, "utf8")).pack);

// Each fault: the file it changes, and how.
const faults = {
  // A link written as the path it has where the pack was written.
  absolute_link: ["sample/handout.html", (text) => text.replace('href="../', `href="${pack}/`)],
  // A link left as the README wrote it, to a file of the project.
  markdown_link_outside: ["sample/handout.md",
    (text) => text.replace(/\n\n/, "\n\nSee [the project](../../README.md).\n\n")],
  // An answer's line kept, as when an exercise's <details> is not left out.
  answer_left_in: ["sample/handout.md",
    (text) => text.replace("What does it print?\n", "What does it print?\n\nIt prints 7 twice: the line runs twice.\n")],
  missing_heading_id: ["sample/handout.html",
    (text) => text.replace('<h2 id="the-relationship">', "<h2>")],
  broken_anchor: ["sample/handout.html",
    (text) => text.replace('href="#1-print-it-twice"', 'href="#1-print-it-twice-no"')],
  // Text as Mermaid's HTML labels hold it.
  foreign_object: ["sample/sample-class-diagram.svg",
    (text) => text.replace(/<text\b[^>]*>([\s\S]*?)<\/text>/g, (_, inner) =>
      `<foreignObject width="200" height="24"><div xmlns="http://www.w3.org/1999/xhtml">${
        inner.replace(/<[^>]*>/g, "")}</div></foreignObject>`)],
  // Mermaid's default colour for the bars.
  pale_bars: ["sample/sample-bar-chart.svg", (text) => text.replace(/#1f5fa8/gi, "#ECECFF")],
  missing_licence: ["index.html", (text) => text.replace(/<footer[\s\S]*<\/footer>/, "")],
};

if (!(fault in faults)) {
  console.error(`no such fault: ${fault}; the faults are ${Object.keys(faults).join(", ")}`);
  process.exit(2);
}
const [file, plant] = faults[fault];
const path = join(pack, file);
const before = readFileSync(path, "utf8");
const after = plant(before);
if (after === before) {
  console.error(`${file}: the fault ${fault} finds nothing to change`);
  process.exit(1);
}
writeFileSync(path, after);
console.log(`${file}: ${fault} planted`);
