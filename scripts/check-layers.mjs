#!/usr/bin/env node
// Checks that every import of the front end and every include of the native side keeps to the
// layers the CONTEXT.md files write down, so the documents and the code cannot drift apart.
//
// A folder with a CONTEXT.md is a unit; a file belongs to the deepest unit holding it. A
// CONTEXT.md states what its unit may use, with paths in backticks relative to the tree's root
// (`frontend/` or `src/`):
//   May use: `foundation/`, `workspace/`        (TypeScript; "May use: nothing else" for none)
//   May include: `base/`, `platform/`           (C++ includes)
//   Tests may also use: … / Tests may also include: …   (test files and `testing/` folders)
// and may split its folder into layers with a table under a "## Layers" heading, one row per
// sub-folder (or file) with what it may use inside the same folder:
//   | `frame/` | `boxes/`, `windows/`, `files/` |
// A layer may also use whatever its enclosing unit may use. Naming a folder allows its layers,
// but not a folder inside it that has a CONTEXT.md of its own. A file may always use its own
// unit and every unit inside it (the unit's own composition of its layers). Test files may
// always use `testing/`.
//
// `node scripts/check-layers.mjs [frontend|src]` prints each import that runs against the layers
// and fails; `--graph` prints the imports between units instead.
import fs from "node:fs";
import path from "node:path";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const named = process.argv.slice(2).filter((arg) => !arg.startsWith("--"));
const trees = [
  { root: "frontend", kind: "ts", ruleWord: "use", sources: /\.(tsx?|css)$/ },
  { root: "src", kind: "cpp", ruleWord: "include", sources: /\.(cpp|h|c)$/ },
].filter((tree) => named.length === 0 || named.includes(tree.root));
const skipped = new Set(["node_modules", "dist"]);
const graph = process.argv.includes("--graph");

function walk(dir, found = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (skipped.has(entry.name) || entry.name.startsWith(".")) continue;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, found);
    else found.push(full);
  }
  return found;
}

const unitPath = (text) => text.replace(/^\.\//, "").replace(/\/$/, "");
const backticked = (text) => [...text.matchAll(/`([^`]+)`/g)].map((match) => unitPath(match[1]));

/** The rules of one tree: unit → { uses, testUses }, read from its CONTEXT.md files. */
function readRules(tree) {
  const rules = new Map();
  const rootDir = path.join(repo, tree.root);
  const word = tree.ruleWord;
  for (const file of walk(rootDir).filter((name) => path.basename(name) === "CONTEXT.md")) {
    const unit = unitPath(path.relative(rootDir, path.dirname(file)));
    const text = fs.readFileSync(file, "utf8");
    const rule = { uses: null, testUses: [], file: path.relative(repo, file) };
    for (const line of text.split("\n")) {
      if (line.startsWith(`May ${word}:`)) rule.uses = backticked(line);
      if (line.startsWith(`Tests may also ${word}:`)) rule.testUses = backticked(line);
    }
    rules.set(unit, rule);
    const layers = text.split(/^## Layers\s*$/m)[1];
    if (!layers) continue;
    for (const line of layers.split("\n")) {
      if (line.startsWith("## ")) break;
      const cells = line.split("|").map((cell) => cell.trim());
      if (cells.length < 4 || !cells[1].startsWith("`")) continue;
      const [layer] = backticked(cells[1]);
      const prefix = unit === "" ? "" : `${unit}/`;
      rules.set(prefix + layer, {
        uses: backticked(cells[2]).map((used) => prefix + used),
        testUses: [],
        file: rule.file,
        layerOf: unit,
      });
    }
  }
  for (const [unit, rule] of rules) {
    if (rule.uses !== null) continue;
    if (!graph) throw new Error(`${rule.file}: no "May ${word}:" line for ${unit || "the root"}`);
    rule.uses = [];
  }
  return rules;
}

const inside = (file, unit) => unit === "" || file === unit || file.startsWith(`${unit}/`);

/** The unit of a path: the deepest unit with a rule that holds it ("" when none). */
function unitOf(rules, file) {
  let best = null;
  for (const unit of rules.keys())
    if (inside(file, unit) && (best === null || unit.length > best.length)) best = unit;
  return best;
}

const isTestFile = (file) =>
  /\.test\.tsx?$|\.bench\.ts$|_test\.cpp$/.test(file) || file.split("/").includes("testing");

/**
 * The units whose permission covers a target unit: the unit itself and, for a layer, the
 * folder it is a layer of (so `workspace/` covers its layers, while `platform/` does not cover
 * `platform/linux/`, which has a CONTEXT.md of its own).
 */
function reachable(rules, unit) {
  const units = [unit];
  for (let rule = rules.get(unit); rule?.layerOf !== undefined; rule = rules.get(rule.layerOf))
    units.push(rule.layerOf);
  return units;
}

/** Everything a unit may use: its own rule, then the rules of the units around it. */
function allowedFor(rules, unit, test) {
  const allowed = new Set([unit]);
  for (let current = unit; current !== null; ) {
    const rule = rules.get(current);
    for (const used of rule.uses) allowed.add(used);
    if (test) for (const used of rule.testUses) allowed.add(used);
    const parent =
      current === "" ? null : unitOf(rules, path.dirname(current) === "." ? "" : path.dirname(current));
    current = parent === current ? null : parent;
    if (current !== null && !rules.has(current)) current = null;
  }
  if (test) allowed.add("testing");
  return allowed;
}

const tsImport =
  /(?:^|[\s;])(?:import|export)\b[^'"]*?from\s*["']([^"']+)["']|\bimport\s*\(\s*["']([^"']+)["']|^\s*import\s+["']([^"']+)["']|\bvi\.mock\(\s*["']([^"']+)["']|@import\s+["']([^"']+)["']/gm;
const cppInclude = /^\s*#\s*include\s+"([^"]+)"/gm;

function resolveTs(fromFile, specifier) {
  if (!specifier.startsWith(".")) return null;
  const clean = specifier.split("?")[0];
  return path.resolve(path.dirname(fromFile), clean);
}

function resolveCpp(rootDir, fromFile, include) {
  const local = path.resolve(path.dirname(fromFile), include);
  if (fs.existsSync(local)) return local;
  const fromRoot = path.resolve(rootDir, include);
  return fs.existsSync(fromRoot) ? fromRoot : null;
}

function importsOf(tree, rootDir, file) {
  const text = fs.readFileSync(file, "utf8");
  const targets = [];
  if (tree.kind === "ts") {
    for (const match of text.matchAll(tsImport)) {
      const specifier = match.slice(1).find(Boolean);
      const target = specifier && resolveTs(file, specifier);
      if (target) targets.push(target);
    }
  } else {
    for (const match of text.matchAll(cppInclude)) {
      const target = resolveCpp(rootDir, file, match[1]);
      if (target) targets.push(target);
    }
  }
  return targets;
}

const problems = [];
const edges = new Map();
for (const tree of trees) {
  const rootDir = path.join(repo, tree.root);
  const rules = readRules(tree);
  for (const file of walk(rootDir).filter((name) => tree.sources.test(name))) {
    const from = path.relative(rootDir, file);
    const fromUnit = unitOf(rules, from);
    if (fromUnit === null) continue;
    const allowed = allowedFor(rules, fromUnit, isTestFile(from));
    for (const target of importsOf(tree, rootDir, file)) {
      const to = path.relative(rootDir, target);
      if (to.startsWith("..")) continue; // outside the tree: assets, other packages
      const toUnit = unitOf(rules, to) ?? "";
      if (inside(toUnit, fromUnit)) continue;
      const key = `${tree.root}/${fromUnit || "."} -> ${tree.root}/${toUnit || "."}`;
      edges.set(key, (edges.get(key) ?? 0) + 1);
      // A named folder that is no unit itself (such as a backend's `testing/`) allows what is in it.
      const coveredByFolder = [...allowed].some((used) => inside(to, used) && unitOf(rules, used) === toUnit);
      if (!coveredByFolder && !reachable(rules, toUnit).some((unit) => allowed.has(unit)))
        problems.push(
          `${tree.root}/${from} uses ${tree.root}/${to}, which ${rules.get(fromUnit).file} does not allow for ${fromUnit}`,
        );
    }
  }
}

if (graph) {
  for (const [edge, count] of [...edges].sort()) console.log(`${edge} (${count})`);
} else if (problems.length > 0) {
  for (const problem of problems) console.error(problem);
  console.error(`${problems.length} import(s) run against the layers written in the CONTEXT.md files`);
  process.exit(1);
} else {
  console.log("layers: every import keeps to the CONTEXT.md files");
}
