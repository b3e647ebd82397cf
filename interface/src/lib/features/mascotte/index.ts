// The mascot's layer, as the dashboard and the broadcast page draw it.
export { default as OverlayVellimo } from './OverlayVellimo.svelte';
