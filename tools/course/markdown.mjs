// What the course pack reads from a README, line by line: its fenced code
// blocks, its headings, its sections, its exercises with their answers and
// outcomes; and, through cmark-gfm, its links and the anchors the web host
// gives its headings.

import { execFileSync } from "node:child_process";

// The lines of a text, without their line ends.
export function linesOf(text) {
  const lines = text.split("\n");
  if (lines.at(-1) === "") {
    lines.pop();
  }
  return lines;
}

// Each line's place: inside a fenced code block or not, and for each
// block its fence lines and info string; each ATX heading outside blocks.
// Lines are numbered from 1.
export function scan(lines) {
  const blocks = [];
  const headings = [];
  const inBlock = new Array(lines.length + 1).fill(false);
  let open = null;
  lines.forEach((line, i) => {
    const number = i + 1;
    if (open) {
      inBlock[number] = true;
      const close = line.match(/^ {0,3}(`{3,}|~{3,})\s*$/);
      if (close && close[1][0] === open.fence[0] && close[1].length >= open.fence.length) {
        open.end = number;
        blocks.push(open);
        open = null;
      }
      return;
    }
    const fence = line.match(/^ {0,3}(`{3,}|~{3,})\s*([^`\s]*)/);
    if (fence) {
      inBlock[number] = true;
      open = { start: number, end: 0, fence: fence[1], info: fence[2] };
      return;
    }
    const heading = line.match(/^ {0,3}(#{1,6})\s+(.*?)(\s+#+)?\s*$/);
    if (heading) {
      headings.push({ level: heading[1].length, text: heading[2], line: number });
    }
  });
  if (open) {
    open.end = lines.length;
    blocks.push(open);
  }
  return { blocks, headings, inBlock };
}

// The lines of the section that a heading starts: up to the next heading of
// its level or higher, or the end.
export function sectionEnd(scanned, heading, lineCount) {
  const next = scanned.headings.find((other) => other.line > heading.line && other.level <= heading.level);
  return next ? next.line - 1 : lineCount;
}

// Outside code blocks, a line that is an HTML comment and nothing else.
export function isComment(line) {
  return /^\s*<!--.*-->\s*$/.test(line);
}

// A heading's text as a reader sees it: without back-ticks and strong
// emphasis, with single spaces.
export function plainText(text) {
  return text.replace(/`|\*\*/g, "").replace(/\s+/g, " ").trim();
}

// The exercises: each heading followed, before any other heading, by an
// "exercise" marker; its answer the <details> section after the marker,
// its outcomes the "outcome:" markers inside that section.
export function exercises(lines, scanned) {
  const found = [];
  scanned.headings.forEach((heading, h) => {
    const end = h + 1 < scanned.headings.length ? scanned.headings[h + 1].line - 1 : lines.length;
    let marker = 0;
    for (let n = heading.line + 1; n <= end; n++) {
      if (!scanned.inBlock[n] && /^\s*<!--\s*exercise(:.*)?\s*-->\s*$/.test(lines[n - 1])) {
        marker = n;
        break;
      }
    }
    if (marker === 0) {
      return;
    }
    let detailsStart = 0;
    let detailsEnd = 0;
    let depth = 0;
    for (let n = marker + 1; n <= end; n++) {
      if (scanned.inBlock[n]) {
        continue;
      }
      const line = lines[n - 1];
      if (/^\s*<details\b/.test(line)) {
        if (depth === 0 && detailsStart === 0) {
          detailsStart = n;
        }
        depth++;
      }
      if (/<\/details>\s*$/.test(line) && depth > 0) {
        depth--;
        if (depth === 0 && detailsStart !== 0) {
          detailsEnd = n;
          break;
        }
      }
    }
    const outcomes = [];
    for (let n = detailsStart; detailsStart !== 0 && n <= detailsEnd; n++) {
      for (const match of lines[n - 1].matchAll(/<!--\s*outcome:\s*(.*?)\s*-->/g)) {
        outcomes.push(match[1]);
      }
    }
    found.push({ heading, marker, detailsStart, detailsEnd, outcomes });
  });
  return found;
}

// The anchor the web host gives a heading's text: lower case, only letters,
// digits, spaces, hyphens and underscores kept, spaces made hyphens; a
// second heading of the same anchor gets "-1", a third "-2".
export function anchorOf(text) {
  return text
    .toLowerCase()
    .replace(/[^\p{L}\p{M}\p{N}\p{Pc} -]/gu, "")
    .replace(/ /g, "-");
}

export function uniqueAnchors(texts) {
  const seen = new Map();
  return texts.map((text) => {
    const anchor = anchorOf(text);
    const count = seen.get(anchor) ?? 0;
    seen.set(anchor, count + 1);
    return count === 0 ? anchor : `${anchor}-${count}`;
  });
}

// The text of a piece of HTML, as a reader sees it.
export function htmlText(html) {
  return html
    .replace(/<[^>]*>/g, "")
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, "\"")
    .replace(/&#39;/g, "'")
    .replace(/&#(\d+);/g, (_, code) => String.fromCodePoint(Number(code)))
    .replace(/&amp;/g, "&");
}

// The options the pack renders Markdown with: cmark-gfm's extensions, raw
// HTML kept (the <details> of hints), and no bare address
// made a link.
const cmarkOptions = ["--unsafe", "-e", "table", "-e", "strikethrough",
  "-e", "tagfilter", "-e", "tasklist"];

export function renderHtml(cmarkGfm, markdown) {
  return execFileSync(cmarkGfm, cmarkOptions, { input: markdown, encoding: "utf8" });
}

// The HTML with an id on every heading, the anchor the web host gives it, so
// that links to #anchors jump; and the list of those ids.
export function withHeadingIds(html) {
  const texts = [];
  html.replace(/<h([1-6])>([\s\S]*?)<\/h\1>/g, (_, level, inner) => {
    texts.push(htmlText(inner));
    return "";
  });
  const ids = uniqueAnchors(texts);
  let i = 0;
  const result = html.replace(/<h([1-6])>([\s\S]*?)<\/h\1>/g,
    (_, level, inner) => `<h${level} id="${ids[i++]}">${inner}</h${level}>`);
  return { html: result, ids };
}

function xmlDecoded(text) {
  return text.replace(/&quot;/g, "\"").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
    .replace(/&#39;/g, "'").replace(/&amp;/g, "&");
}

// The links and images of a Markdown text, as cmark-gfm reads them: for
// each, its destination and where it stands, as byte offsets into the
// text, from its "[" (or "![") to its ")".
export function linksOf(cmarkGfm, markdown) {
  const xml = execFileSync(cmarkGfm, ["--sourcepos", "-t", "xml", ...cmarkOptions],
    { input: markdown, encoding: "utf8" });
  const bytes = Buffer.from(markdown, "utf8");
  const lineStarts = [0];
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] === 0x0a) {
      lineStarts.push(i + 1);
    }
  }
  const links = [];
  for (const match of xml.matchAll(
    /<(link|image) sourcepos="(\d+):(\d+)-(\d+):(\d+)" destination="([^"]*)"/g)) {
    const [, kind, startLine, startColumn, endLine, endColumn, destination] = match;
    const start = lineStarts[Number(startLine) - 1] + Number(startColumn) - 1;
    const end = lineStarts[Number(endLine) - 1] + Number(endColumn);
    const written = bytes.subarray(start, end).toString("utf8");
    if (!/^!?\[[\s\S]*\]\([\s\S]*\)$/.test(written)) {
      throw new Error(`line ${startLine}: cannot read the link to ${destination}: "${written}"`);
    }
    const text = written.slice(kind === "image" ? 2 : 1, written.lastIndexOf("]("));
    links.push({ kind, destination: xmlDecoded(destination), start, end, text, line: Number(startLine) });
  }
  return links;
}

// The lines with each footnote made a numbered note where it is defined,
// "**Note 1.** ...", and each reference to it a superscript number: the
// cmark-gfm command reads no footnotes, and many learning platforms show
// none.
export function footnotesAsNotes(lines) {
  const scanned = scan(lines);
  const numbers = new Map();
  const numberOf = (name) => {
    if (!numbers.has(name)) {
      numbers.set(name, numbers.size + 1);
    }
    return numbers.get(name);
  };
  const result = [];
  let inNote = false;
  lines.forEach((line, i) => {
    if (scanned.inBlock[i + 1]) {
      inNote = false;
      result.push(line);
      return;
    }
    const definition = line.match(/^\[\^([^\]]+)\]:\s*(.*)$/);
    if (definition) {
      inNote = true;
      result.push(`**Note ${numberOf(definition[1])}.** ${definition[2]}`);
      return;
    }
    if (inNote && /^ {4}\S/.test(line)) {
      result.push(line.trimStart());
      return;
    }
    inNote = false;
    result.push(line.replace(/\[\^([^\]]+)\](?!:)/g, (_, name) => `<sup>${numberOf(name)}</sup>`));
  });
  return result;
}
