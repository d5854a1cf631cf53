// Parses every shipped PowerShell script with the tree-sitter PowerShell grammar
// and fails when any of them has a syntax error.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { Parser, Language } from 'web-tree-sitter';

const require = createRequire(import.meta.url);
const root = process.argv[2] ?? join(fileURLToPath(new URL('.', import.meta.url)), '..');
const scriptsDir = join(root, 'assets', 'scripts');

function listScripts(dir) {
  let found = [];
  let entries = [];
  try {
    entries = readdirSync(dir);
  } catch {
    return found;
  }
  for (const name of entries) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      found = found.concat(listScripts(path));
    } else if (name.toLowerCase().endsWith('.ps1')) {
      found.push(path);
    }
  }
  return found.sort();
}

function problems(node, out) {
  if (node.isError || node.isMissing) {
    const kind = node.isMissing ? `missing ${node.type}` : 'syntax error';
    out.push(`${node.startPosition.row + 1}:${node.startPosition.column + 1}: ${kind}`);
    return out;
  }
  for (const child of node.children) {
    if (child.hasError || child.isMissing) {
      problems(child, out);
    }
  }
  return out;
}

await Parser.init();
const language = await Language.load(require.resolve('tree-sitter-powershell/tree-sitter-powershell.wasm'));
const parser = new Parser();
parser.setLanguage(language);

const scripts = listScripts(scriptsDir);
let failed = 0;
for (const path of scripts) {
  let text = readFileSync(path, 'utf8');
  if (text.charCodeAt(0) === 0xfeff) {
    text = text.slice(1);
  }
  const tree = parser.parse(text);
  const found = tree.rootNode.hasError ? problems(tree.rootNode, []) : [];
  if (found.length > 0) {
    failed += 1;
    console.log(`FAIL ${relative(root, path)}`);
    for (const line of found.slice(0, 10)) {
      console.log(`     ${line}`);
    }
  }
}
console.log(`PowerShell scripts: ${scripts.length - failed} of ${scripts.length} parse cleanly`);
process.exit(failed === 0 ? 0 : 1);
