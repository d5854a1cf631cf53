// Parses every shipped PowerShell script with the tree-sitter PowerShell grammar
// and fails when any of them has a syntax error or uses syntax that only
// PowerShell 7 knows: the scripts run on Windows PowerShell 5.1, and passing
// the harness under PowerShell 7 must not hide a script 5.1 cannot parse.
// Finding no script at all fails too.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { Parser, Language } from 'web-tree-sitter';

const require = createRequire(import.meta.url);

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

const where = (node) => `${node.startPosition.row + 1}:${node.startPosition.column + 1}`;

// The grammar does not know `? :`, `??`, `??=`, `?.`, `?[]` nor `clean` blocks:
// they end up in error nodes, which are named here for what they are.
function errorKind(node) {
  const text = node.text.trim();
  if (text.startsWith('?') || node.children.some((c) => c.isError && c.text.trim().startsWith('?'))) {
    return 'PowerShell 7 only: the ? operators (? :, ??, ??=, ?., ?[])';
  }
  const first = node.namedChildren[0];
  if (first && first.type === 'simple_name' && first.text.trim().toLowerCase() === 'clean') {
    return 'PowerShell 7 only: a clean block';
  }
  return 'syntax error';
}

// What the grammar accepts but Windows PowerShell 5.1 does not.
function newerSyntax(node) {
  if (node.type === 'pipeline_chain_tail') {
    return 'PowerShell 7 only: && or || between commands';
  }
  if (node.type === 'command') {
    const name = node.childForFieldName('command_name')?.text.trim().toLowerCase();
    const parameters = node.childForFieldName('command_elements')?.children.filter((c) => c.type === 'command_parameter') ?? [];
    // -Pa is already unambiguous for -Parallel.
    if (['foreach-object', 'foreach', '%'].includes(name)
        && parameters.some((p) => /^-pa(r(a(l(l(e(l)?)?)?)?)?)?:?$/i.test(p.text.trim()))) {
      return 'PowerShell 7 only: ForEach-Object -Parallel';
    }
  }
  return null;
}

function problems(node, out) {
  if (node.isError || node.isMissing) {
    out.push(`${where(node)}: ${node.isMissing ? `missing ${node.type}` : errorKind(node)}`);
    return out;
  }
  const newer = newerSyntax(node);
  if (newer) {
    out.push(`${where(node)}: ${newer}`);
  }
  for (const child of node.children) {
    problems(child, out);
  }
  return out;
}

// A checker for script texts: each call gives the problems of one text, as
// "line:column: what" lines (none for a clean script).
export async function loadChecker() {
  await Parser.init();
  const language = await Language.load(require.resolve('tree-sitter-powershell/tree-sitter-powershell.wasm'));
  const parser = new Parser();
  parser.setLanguage(language);
  return (text) => problems(parser.parse(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text).rootNode, []);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] ?? join(fileURLToPath(new URL('.', import.meta.url)), '..');
  const check = await loadChecker();
  const scripts = listScripts(join(root, 'assets', 'scripts'));
  if (scripts.length === 0) {
    // A moved or misnamed folder must not pass as "nothing to check".
    console.log(`FAIL no PowerShell script found under ${join(root, 'assets', 'scripts')}`);
    process.exit(1);
  }
  let failed = 0;
  for (const path of scripts) {
    const found = check(readFileSync(path, 'utf8'));
    if (found.length > 0) {
      failed += 1;
      console.log(`FAIL ${relative(root, path)}`);
      for (const line of found.slice(0, 10)) {
        console.log(`     ${line}`);
      }
    }
  }
  console.log(`PowerShell scripts: ${scripts.length - failed} of ${scripts.length} parse cleanly as Windows PowerShell 5.1`);
  process.exit(failed === 0 ? 0 : 1);
}
