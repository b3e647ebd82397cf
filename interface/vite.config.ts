import { defineConfig } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { resolve } from 'node:path';
import { polices } from './src/lib/base/styles/plugin-polices.ts';

const ici = import.meta.dirname;

// Two documents: the dashboard (index.html, shown in the main window) and the overlay page
// (diffusion.html, served by the overlay server to OBS and the broadcast window). Files are referenced
// by absolute "/assets/…" paths, which both the qiv scheme and the overlay server serve.
export default defineConfig({
  plugins: [svelte(), polices()],
  // Tests mount components in jsdom: take Svelte's browser build, not its server one.
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined,
  base: '/',
  build: {
    // The build system puts the pages beside the executable; a hand-run build goes to ../dist.
    outDir: process.env.QIV_DIST ?? resolve(ici, '../dist'),
    emptyOutDir: true,
    rollupOptions: {
      input: {
        dashboard: resolve(ici, 'index.html'),
        diffusion: resolve(ici, 'diffusion.html'),
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts'],
    // Cases that wait for time use fake timers; these only guard against a case that hangs. The heaviest
    // mounts take over 15 s when every core is busy (5 s, Vitest's default, failed cases under load).
    testTimeout: 120_000,
    hookTimeout: 120_000,
    setupFiles: ['src/lib/test/attentes.ts'],
  },
});
