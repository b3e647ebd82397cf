// The page's own TypeScript modules, loaded in Node through Vite (as the build compiles them), for the
// scripts that draw with the page's code outside a page: the frames' review sheet, the frames benchmark.
import { createRequire } from 'node:module';
import { join } from 'node:path';

const interfaceDir = new URL('../../interface/', import.meta.url).pathname;
const require = createRequire(join(interfaceDir, 'package.json'));

/** The modules at these paths of the page ("/src/…"), in that order. */
export async function chargerModulesPage(...chemins) {
  const { createServer } = await import(require.resolve('vite'));
  const vite = await createServer({
    root: interfaceDir,
    configFile: false,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  try {
    const modules = [];
    for (const chemin of chemins) modules.push(await vite.ssrLoadModule(chemin));
    return modules;
  } finally {
    await vite.close();
  }
}
