import { mount } from 'svelte';
import Diffusion from './Diffusion.svelte';

const cible = document.getElementById('diffusion');
if (!cible) throw new Error('#diffusion introuvable');
export default mount(Diffusion, { target: cible });
