import { ENVIRONMENT_HIGHLIGHT, isHighlightedEnvironment } from "./environments";

/** The environment's name, on the highlight colour unless it is `main`. */
export function environmentStyle(env: string) {
  return isHighlightedEnvironment(env)
    ? { background: ENVIRONMENT_HIGHLIGHT, color: "var(--gray-950-fixed)" }
    : undefined;
}

export function EnvironmentTag({ env }: { env: string }) {
  return (
    <span className="os-env-tag" style={environmentStyle(env)}>
      {env}
    </span>
  );
}
