// The step buttons of an objects page, a layer on top of it: without this
// script, the page shows every step, one after another, each an image; with
// it, one step at a time, stepped with the buttons or the arrow keys.
(() => {
  const headings = [...document.querySelectorAll("main h3")]
    .filter((heading) => /^Step \d+/.test(heading.textContent));
  if (headings.length === 0) {
    return;
  }
  // Each step: its heading and what follows it, up to the next heading.
  const steps = headings.map((heading) => {
    const parts = [heading];
    for (let next = heading.nextElementSibling; next && !/^H[1-6]$/.test(next.tagName);
      next = next.nextElementSibling) {
      parts.push(next);
    }
    return parts;
  });
  const bar = document.createElement("p");
  bar.className = "step-buttons";
  const button = (text) => {
    const element = document.createElement("button");
    element.type = "button";
    element.textContent = text;
    bar.append(element, " ");
    return element;
  };
  const previous = button("\u2190 previous");
  const next = button("next \u2192");
  const where = document.createElement("span");
  bar.append(where);
  headings[0].before(bar);
  let current = 0;
  const show = (index) => {
    current = Math.max(0, Math.min(steps.length - 1, index));
    steps.forEach((parts, i) => parts.forEach((part) => { part.hidden = i !== current; }));
    where.textContent = `step ${current + 1} of ${steps.length}`;
    previous.disabled = current === 0;
    next.disabled = current === steps.length - 1;
  };
  previous.addEventListener("click", () => show(current - 1));
  next.addEventListener("click", () => show(current + 1));
  document.addEventListener("keydown", (event) => {
    if (event.key === "ArrowRight") {
      show(current + 1);
    } else if (event.key === "ArrowLeft") {
      show(current - 1);
    }
  });
  show(0);
})();
